// A PNG file written row by row through libpng (8-bit RGBA, rows from the top), so a
// picture going to disk is never held a second time: the screenshot streams the
// framebuffer through it in bands. A failure (the folder missing, the disk full, a row too
// many) is kept as a message and every later call answers false; a file left unfinished is
// removed when the writer goes. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

typedef struct png_struct_def png_struct;
typedef struct png_info_def png_info;

namespace Platform {

class PngFileWriter {
public:
    // Creates the file at `path` for a picture of `width` x `height` (both above 0) and
    // writes its header.
    PngFileWriter(std::filesystem::path path, int width, int height);
    ~PngFileWriter();
    PngFileWriter(const PngFileWriter&) = delete;
    PngFileWriter& operator=(const PngFileWriter&) = delete;

    // The next row: `width` pixels of 4 bytes (red, green, blue, alpha).
    bool WriteRow(const std::uint8_t* rgba);
    // Ends the file once every row is written; false when rows are missing or writing failed.
    bool Finish();

    bool HasFailed() const { return !error.empty(); }
    // Why it failed; empty while it has not.
    const std::string& GetError() const { return error; }

private:
    static void OnError(png_struct* png, const char* message);
    void Fail(std::string why);
    void Close();

    std::filesystem::path path;
    int width;
    int height;
    int rowsWritten = 0;
    bool created = false;  // the file exists because of this writer
    bool finished = false;
    std::FILE* file = nullptr;
    png_struct* png = nullptr;
    png_info* info = nullptr;
    std::string error;
};

}  // namespace Platform
