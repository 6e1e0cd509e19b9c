// Font search and text rendering through SDL_ttf.
#include "platform/desktop/FontLibrary.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace Platform {
namespace {

// Opens one regular and one bold font, then renders texts into two-channel coverage and measures
// them. Render draws a text in white once plain and, if asked, once outlined, and keeps only the
// alpha of each, the fill in channel 0 and the outline in channel 1. Size and outline are settings
// stored on the shared font objects, so Render and Measure both set them before use. When no font
// was opened, both return empty results.
constexpr const char* REGULAR_FILE = "DejaVuSans.ttf";
constexpr const char* BOLD_FILE = "DejaVuSans-Bold.ttf";
constexpr int OPEN_SIZE = 32;  // the size fonts are opened at; each render sets its own
// Bounds the memory taken by remembered failures; once the list is full, a new failing text is
// still logged but not added.
constexpr std::size_t MAX_FAILED_TEXTS = 64;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Splits on whether the text has a line break: the wrapped call with a width of 0 breaks only at
// line breaks. The caller owns the surface, which is null when either rendering or conversion
// fails.
SurfacePtr RenderWhite(TTF_Font* font, const std::string& text) {
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = text.find('\n') == std::string::npos
                         ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                         : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
    if (!s) return nullptr;
    // A known layout for reading the alpha channel, whatever SDL_ttf gave.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(s);
    return converted;
}

// Copies the surface's alpha into channel `channel` of `out` at (x0, y0).
void CopyAlpha(const SDL_Surface& s, FontLibrary::Rendered& out, int x0, int y0, int channel) {
    // Rows are stepped by the surface's pitch, since SDL may pad them. In the output, two bytes a
    // pixel are interleaved: at width 10, pixel (3, 2) in channel 1 lands at (2 * 10 + 3) * 2 + 1
    // = 47.
    const auto* pixels = static_cast<const unsigned char*>(s.pixels);
    for (int y = 0; y < s.h; ++y) {
        const int oy = y0 + y;
        if (oy < 0 || oy >= out.height) continue;
        for (int x = 0; x < s.w; ++x) {
            const int ox = x0 + x;
            if (ox < 0 || ox >= out.width) continue;
            out.coverage[(static_cast<size_t>(oy) * out.width + ox) * 2 + channel] =
                pixels[y * s.pitch + x * 4 + 3];
        }
    }
}

}  // namespace

std::vector<std::filesystem::path> FontLibrary::DefaultFolders() {
    return {"/usr/share/fonts/truetype/dejavu",   "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
            "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts",  "/system/fonts"};
}

FontLibrary::FontLibrary(std::vector<std::filesystem::path> folders) {
    if (TTF_Init() != 0) {
        Engine::Log::Error(
            "FONT: SDL_ttf could not start ({}); texts are not drawn. Install the package "
            "libsdl2-ttf-2.0-0",
            TTF_GetError());
        return;
    }
    // Lets the destructor pair TTF_Quit with a successful TTF_Init only.
    ttfStarted = true;
    const auto open = [&](const char* file, std::filesystem::path& chosen) -> TTF_Font* {
        for (const std::filesystem::path& folder : folders) {
            std::filesystem::path path = folder / file;
            // With an error code, a folder that cannot be read counts as having no font instead of
            // throwing.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            if (TTF_Font* font = TTF_OpenFont(path.string().c_str(), OPEN_SIZE)) {
                TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
                chosen = path;
                return font;
            }
            Engine::Log::Warning("FONT: cannot open {} ({}); trying the next folder", path.string(),
                                 TTF_GetError());
        }
        return nullptr;
    };
    regular = open(REGULAR_FILE, regularPath);
    bold = open(BOLD_FILE, boldPath);
    if (!regular && !bold) {
        std::string searched;
        for (const auto& f : folders) searched += (searched.empty() ? "" : ", ") + f.string();
        Engine::Log::Error(
            "FONT: no DejaVu font found (looked for {} and {} in {}); texts are not drawn. Install "
            "the "
            "package fonts-dejavu-core",
            REGULAR_FILE, BOLD_FILE, searched.empty() ? "no folder" : searched);
        return;
    }
    if (!regular) {
        // Both pointers now share one font object, which the destructor must close only once.
        regular = bold;
        regularPath = boldPath;
        Engine::Log::Info("FONT: no {} found; bold text stands in for regular", REGULAR_FILE);
    } else if (!bold) {
        bold = regular;
        boldPath = regularPath;
        Engine::Log::Info("FONT: no {} found; regular text stands in for bold", BOLD_FILE);
    }
    Engine::Log::Info("FONT: texts use {} and {}", regularPath.string(), boldPath.string());
}

FontLibrary::~FontLibrary() {
    // Fonts are closed before TTF_Quit, as SDL_ttf requires, and a font serving both weights is
    // skipped here and closed below.
    if (bold && bold != regular) TTF_CloseFont(bold);
    if (regular) TTF_CloseFont(regular);
    if (ttfStarted) TTF_Quit();
}

FontLibrary::Rendered FontLibrary::Render(std::string_view textView, int pixelSize, bool wantBold,
                                          int outlinePixels) {
    Rendered out;
    if (textView.empty() || !IsAvailable()) return out;
    TTF_Font* font = wantBold ? bold : regular;
    const std::string text(textView);
    TTF_SetFontSize(font, std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE));
    // The outline is at most 400 / 4 = 100 pixels, whatever the text's size.
    const int outline = std::clamp(outlinePixels, 0, MAX_PIXEL_SIZE / 4);

    // The outline setting persists on the font, so it is cleared before the fill and again after
    // the border; otherwise the fill would come out thickened.
    TTF_SetFontOutline(font, 0);
    SurfacePtr fill = RenderWhite(font, text);
    SurfacePtr border;
    if (fill && outline > 0) {
        TTF_SetFontOutline(font, outline);
        border = RenderWhite(font, text);
        TTF_SetFontOutline(font, 0);
    }
    // A missing border counts as failure too, so a text is never returned with its requested
    // outline left out.
    if (!fill || (outline > 0 && !border)) {
        if (std::find(failedTexts.begin(), failedTexts.end(), text) == failedTexts.end()) {
            if (failedTexts.size() < MAX_FAILED_TEXTS) failedTexts.push_back(text);
            Engine::Log::Warning("FONT: cannot render the text '{}' ({}); it is not drawn", text,
                                 TTF_GetError());
        }
        return out;
    }
    out.padding = outline;
    // The outline adds its width on both sides: a 50 x 20 fill with an outline of 2 needs at least
    // 54 x 24. Taking the larger of the two sizes keeps either surface from being cut off.
    out.width = std::max(fill->w + 2 * outline, border ? border->w : 0);
    out.height = std::max(fill->h + 2 * outline, border ? border->h : 0);
    out.coverage.assign(static_cast<size_t>(out.width) * out.height * 2, 0);
    // Moving the fill in by the outline's width lines it up with the border, which starts at the
    // corner.
    CopyAlpha(*fill, out, outline, outline, 0);
    if (border) CopyAlpha(*border, out, 0, 0, 1);
    return out;
}

FontLibrary::Size FontLibrary::Measure(std::string_view textView, int pixelSize, bool wantBold) {
    Size size;
    if (textView.empty() || !IsAvailable()) return size;
    TTF_Font* font = wantBold ? bold : regular;
    TTF_SetFontSize(font, std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE));
    TTF_SetFontOutline(font, 0);
    int lines = 0;
    // The comparison includes the end of the text so that a trailing line break counts as one
    // more, empty line: "a\n" gives start 0, then 2, and so two lines.
    for (size_t start = 0; start <= textView.size(); ++lines) {
        const size_t end = std::min(textView.find('\n', start), textView.size());
        const std::string line(textView.substr(start, end - start));
        int w = 0, h = 0;
        // Empty lines are not measured but still add to the height; a failure on one line discards
        // the whole measurement.
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return {};
        size.width = std::max(size.width, w);
        start = end + 1;
    }
    // A single line takes the font's height, while several are each counted at the line spacing.
    size.height = lines == 1 ? TTF_FontHeight(font) : lines * TTF_FontLineSkip(font);
    return size;
}

}  // namespace Platform
