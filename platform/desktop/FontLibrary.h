// The fonts labels are drawn with: a system DejaVu font (regular and bold) found at
// start-up, rendered through SDL_ttf into coverage bitmaps of fill and outline, so the
// renderer can colour both at draw time. Without a font, texts are not drawn and one log
// line names the package to install. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Platform {

class FontLibrary {
public:
    // Rendered sizes are kept within these, in pixels per em.
    static constexpr int MIN_PIXEL_SIZE = 4;
    static constexpr int MAX_PIXEL_SIZE = 400;

    // A rendered text: two bytes a pixel (fill coverage, outline coverage), rows from the
    // top. The text's own box starts `padding` pixels in from each edge (the outline
    // reaches into the padding).
    struct Rendered {
        int width = 0;
        int height = 0;
        int padding = 0;
        std::vector<unsigned char> coverage;

        bool IsEmpty() const { return width == 0 || height == 0; }
    };

    // The folders searched for DejaVuSans.ttf and DejaVuSans-Bold.ttf, in order.
    static std::vector<std::filesystem::path> DefaultFolders();

    // Starts SDL_ttf and opens the first regular and bold fonts found in `folders`. When
    // only one weight is found it serves for both; when none is, or SDL_ttf cannot start,
    // the problem is logged once ("FONT: ...") and IsAvailable() answers false.
    explicit FontLibrary(std::vector<std::filesystem::path> folders = DefaultFolders());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool IsAvailable() const { return regular != nullptr; }
    // The files in use; empty when none.
    const std::filesystem::path& GetRegularPath() const { return regularPath; }
    const std::filesystem::path& GetBoldPath() const { return boldPath; }

    // `text` (UTF-8; line breaks start new lines) at `pixelSize` pixels per em (clamped
    // to MIN_PIXEL_SIZE..MAX_PIXEL_SIZE), with an outline of `outlinePixels` (0: none).
    // Empty when the text is empty or no font is available; a text SDL_ttf cannot render
    // is logged once per text and answers empty.
    Rendered Render(std::string_view text, int pixelSize, bool bold, int outlinePixels);

    // The size in pixels of the box Render gives `text` without an outline (the widest
    // line by the lines' height), at `pixelSize` (clamped as Render does). Zero when the
    // text is empty, no font is available or SDL_ttf cannot measure it.
    struct Size {
        int width = 0;
        int height = 0;
    };
    Size Measure(std::string_view text, int pixelSize, bool bold);

private:
    TTF_Font* regular = nullptr;
    TTF_Font* bold = nullptr;  // may be the same as regular
    std::filesystem::path regularPath;
    std::filesystem::path boldPath;
    bool ttfStarted = false;
    std::vector<std::string> failedTexts;
};

}  // namespace Platform
