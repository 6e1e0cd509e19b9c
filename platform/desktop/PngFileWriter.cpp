// Row-by-row PNG writing with libpng; its errors come back through setjmp.
#include "platform/desktop/PngFileWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <system_error>

namespace Platform {

// Streams a picture to disk as a PNG: the constructor opens the file and writes the header, each
// WriteRow adds one row, and Finish ends the file after exactly the promised number. An error
// inside libpng goes to OnError, which keeps the message and jumps back to the setjmp of the
// method then running. The first error blocks all later writing, and the destructor closes what is
// open and deletes a file that Finish did not complete.
PngFileWriter::PngFileWriter(std::filesystem::path pathIn, int widthIn, int heightIn)
    : path(std::move(pathIn)), width(widthIn), height(heightIn) {
    if (width <= 0 || height <= 0) {
        Fail("the picture is empty");
        return;
    }
    file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        Fail(std::strerror(errno));
        return;
    }
    // Set only once the open succeeded, so the destructor leaves alone a path this writer could
    // not open.
    created = true;
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngFileWriter::OnError, nullptr);
    if (png) info = png_create_info_struct(png);
    if (!png || !info) {
        Fail("libpng could not start");
        return;
    }
    // Only plain values live in this frame from here on: libpng's errors jump back to it.
    if (setjmp(png_jmpbuf(png))) return;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
}

PngFileWriter::~PngFileWriter() {
    Close();
    // Runs after Close because some systems refuse to remove an open file.
    if (created && !finished) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

void PngFileWriter::OnError(png_struct* png, const char* message) {
    auto* self = static_cast<PngFileWriter*>(png_get_error_ptr(png));
    self->Fail(message ? message : "libpng failed");
    // libpng requires that its error handler does not return.
    png_longjmp(png, 1);
}

void PngFileWriter::Fail(std::string why) {
    // Keeps the first cause, and never an empty text, since an empty error means no failure.
    if (error.empty()) error = why.empty() ? std::string("writing failed") : std::move(why);
}

bool PngFileWriter::WriteRow(const std::uint8_t* rgba) {
    if (HasFailed() || finished) return false;
    if (rowsWritten >= height) {
        Fail("more rows than the picture's height");
        return false;
    }
    // Set anew in each call: the constructor's frame is gone, and jumping into it would be
    // undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, rgba);
    ++rowsWritten;
    return true;
}

bool PngFileWriter::Finish() {
    // A repeated call after success answers true again.
    if (HasFailed() || finished) return !HasFailed() && finished;
    if (rowsWritten != height) {
        Fail("the picture has rows missing");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, nullptr);
    // Also nulls both pointers, so Close does not free them twice.
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach a full disk only here, so both results count before the file is
    // called finished.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!flushed || !closed) {
        Fail(std::strerror(errno));
        return false;
    }
    finished = true;
    return true;
}

void PngFileWriter::Close() {
    if (png || info) png_destroy_write_struct(&png, &info);
    if (file) std::fclose(file);
    file = nullptr;
}

}  // namespace Platform
