// Draws the UI's draw commands over the scene in a few batched draw calls: rounded
// rectangles with outlines through a signed-distance program, sprites from a mipmapped
// atlas, and texts rendered by the font library into coverage atlases. Sprites enter their
// atlas on first use; a text enters on first use and stays until its atlas pages are full,
// when they are emptied and refilled with the texts in use. Every buffer is kept, so a
// steady frame allocates nothing. Needs the GL context current; main thread only.
#pragma once

#include "platform/desktop/AtlasPacker.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/UiBatcher.h"
#include "platform/desktop/UiDrawCommand.h"

#include <GLES3/gl3.h>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class UiPass {
public:
    // Sizes of a sprite atlas page and of a text atlas page, in pixels (at most the
    // context's largest texture); a text page is short, since pages are added as needed.
    // A sprite page's texture starts SPRITE_PAGE_FIRST_HEIGHT rows tall and doubles as its
    // shelves reach down (its pictures uploaded again), so a screen of a few icons holds a
    // fraction of the page.
    static constexpr int SPRITE_PAGE_SIZE = 1024;
    static constexpr int SPRITE_PAGE_FIRST_HEIGHT = 256;
    static constexpr int TEXT_PAGE_WIDTH = 1024;
    static constexpr int TEXT_PAGE_HEIGHT = 512;
    // Text pages made at most before the texts are laid out afresh.
    static constexpr int MAX_TEXT_PAGES = 4;

    explicit UiPass(FontLibrary& fonts) : fonts(fonts) {}
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Compiles every program now, the radial ones too, so that no frame waits for one and
    // nothing is compiled after the first frame.
    void Prepare() {
        if (!EnsureGpu()) return;
        EnsureProgram(UiBatcher::Program::RadialShape);
        EnsureProgram(UiBatcher::Program::RadialSprite);
    }
    // How many of the UI's programs are built (UiBatcher::PROGRAM_COUNT once prepared).
    int CountBuiltPrograms() const;

    // Draws `commands` in order over the bound framebuffer of `screenSize` pixels and adds
    // the draw calls it made to `drawCalls`. Makes its GL objects on first use; when they
    // cannot be made (logged once) it draws nothing.
    void Draw(const std::vector<UiDrawCommand>& commands, glm::vec2 screenSize, int& drawCalls) {
        Plan(commands);
        Submit(screenSize, drawCalls);
    }
    // The two halves of Draw: the quads and batches (GL only for pictures new to the
    // atlases), then the GL calls for them.
    void Plan(std::span<const UiDrawCommand> commands);
    void Submit(glm::vec2 screenSize, int& drawCalls);
    const UiBatcher& GetBatcher() const { return batcher; }

    // Deletes the GL objects (the context must be current); the next Draw makes them again.
    void Release();
    // Forgets the GL objects without deleting them: their context is gone.
    void Forget();

    // Whether to use a vertex array object (on by default; off where the driver has none):
    // off, each frame sets the vertex attributes. Takes effect when the GL objects are made
    // next (after Release or a lost context).
    void SetVertexArrays(bool use) { vertexArrays = use; }

    size_t GetCachedTextCount() const { return texts.size(); }
    // How many times the text atlas was emptied to make room.
    int GetTextAtlasResets() const { return textResets; }
    // The rows of each sprite page's texture.
    std::vector<int> GetSpritePageHeights() const;

private:
    struct Page {
        GLuint texture = 0;
        AtlasPacker packer;
        int height = 0;  // rows of the texture: the packer's height, or less on a sprite page
    };
    struct TextKey {
        std::string text;
        int pixelSize;
        int outline;
        bool bold;
    };
    struct TextKeyView {
        std::string_view text;
        int pixelSize;
        int outline;
        bool bold;
    };
    struct TextLess {
        using is_transparent = void;
        static TextKeyView View(const TextKey& k) {
            return {k.text, k.pixelSize, k.outline, k.bold};
        }
        static TextKeyView View(const TextKeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const TextKeyView x = View(a);
            const TextKeyView y = View(b);
            if (x.pixelSize != y.pixelSize) return x.pixelSize < y.pixelSize;
            if (x.outline != y.outline) return x.outline < y.outline;
            if (x.bold != y.bold) return y.bold;
            return x.text < y.text;
        }
    };

    // The batcher's view of the atlases; fills them on first use of a picture.
    class Images final : public UiBatcher::ImageSource {
    public:
        explicit Images(UiPass& pass) : pass(pass) {}
        bool FindSprite(const UiDrawCommand& command, UiBatcher::Region& out) override;
        bool FindText(std::string_view text, int pixelSize, int outline, bool bold,
                      UiBatcher::Region& out) override;

    private:
        UiPass& pass;
    };

    bool EnsureGpu();
    bool EnsureProgram(UiBatcher::Program program);
    bool AddSprite(const UiDrawCommand& command, UiBatcher::Region& out);
    bool AddText(const TextKeyView& key, UiBatcher::Region& out);
    void UploadSprite(const Bitmap& picture, const Bitmap* overlay, const Page& page,
                      glm::ivec2 at);
    void UploadText(const FontLibrary::Rendered& text, const Page& page, glm::ivec2 at);
    // After a context loss: the pages again, with every picture where it was.
    void RestorePages();
    glm::ivec2 PageSize(bool sprite) const;
    GLuint MakePage(bool sprite, int height);
    // Makes sprite page `index` at least `rows` tall, its pictures uploaded again.
    void GrowSpritePage(size_t index, int rows);
    // Where a sprite's cell at `at` on `page` puts its picture and overlay.
    static UiBatcher::Region SpriteRegion(const Bitmap& picture, const Bitmap* overlay,
                                          const Page& page, int pageIndex, glm::ivec2 at);
    // Adds an empty sprite or text page and answers its index.
    size_t AddPage(bool sprite);
    void Upload();
    // The vertex attributes and index buffer of the quads, into the bound vertex array.
    void SetArrays();
    void DeleteTextures();

    FontLibrary& fonts;
    Images images{*this};
    UiBatcher batcher;
    std::array<GlProgram, UiBatcher::PROGRAM_COUNT> programs;
    std::array<GLint, UiBatcher::PROGRAM_COUNT> screenUniforms{};
    std::array<bool, UiBatcher::PROGRAM_COUNT> programFailed{};
    bool vertexArrays = true;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    size_t vboBytes = 0;
    bool gpuReady = false;
    bool gpuFailed = false;
    bool planned = false;
    int maxTextureSize = 0;

    std::vector<Page> spritePages;
    std::vector<Page> textPages;
    // A sprite's picture and overlay share a cell: one page for both.
    struct SpriteKey {
        std::string picture;
        std::string overlay;
    };
    struct SpriteKeyView {
        std::string_view picture;
        std::string_view overlay;
    };
    struct SpriteLess {
        using is_transparent = void;
        static SpriteKeyView View(const SpriteKey& k) { return {k.picture, k.overlay}; }
        static SpriteKeyView View(const SpriteKeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const SpriteKeyView x = View(a);
            const SpriteKeyView y = View(b);
            return x.picture != y.picture ? x.picture < y.picture : x.overlay < y.overlay;
        }
    };
    struct SpriteEntry {
        UiBatcher::Region region;  // width 0: nothing to draw
        const Bitmap* picture;     // the picture library's, kept for its life
        const Bitmap* overlay;     // may be null
        glm::ivec2 at;             // on its page, in pixels
    };
    struct TextEntry {
        UiBatcher::Region region;  // width 0: nothing to draw
        glm::ivec2 at;
    };
    std::map<SpriteKey, SpriteEntry, SpriteLess> sprites;
    std::map<TextKey, TextEntry, TextLess> texts;
    bool restorePages = false;           // the atlases' layout outlived a lost context
    std::uint64_t textGeneration = 0;    // advances when the text pages are emptied
    std::uint64_t spriteGeneration = 0;  // advances when a sprite page grows
    int textResets = 0;
    std::vector<std::uint8_t> scratch;  // pixels on their way to a page
};

}  // namespace Platform
