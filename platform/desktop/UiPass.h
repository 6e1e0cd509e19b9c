// Draws the UI's draw commands over the scene: rounded rectangles with outlines through a
// signed-distance shader, sprites from their loaded pictures, and texts from the font
// library, each cut to its horizontal, vertical or radial fill. A picture's texture is
// made on first use and kept by its path; texts are kept while in use and dropped some
// frames after. Needs the GL context current; main thread only.
#pragma once

#include "platform/desktop/Bitmap.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/UiDrawCommand.h"

#include <GLES3/gl3.h>
#include <glm/vec2.hpp>

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Engine {

class UiPass {
public:
    // Text textures not used for this many frames are dropped once the cache is large.
    static constexpr std::uint64_t TEXT_KEEP_FRAMES = 60;
    static constexpr size_t TEXT_CACHE_SOFT_LIMIT = 200;

    explicit UiPass(FontLibrary& fonts) : fonts(fonts) {}
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Draws `commands` in order over the bound framebuffer of `screenSize` pixels and adds
    // the draw calls it made to `drawCalls`. Makes its GL objects on first use; when they
    // cannot be made (logged once) it draws nothing.
    void Draw(const std::vector<UiDrawCommand>& commands, glm::vec2 screenSize, int& drawCalls);

    // Deletes the GL objects (the context must be current); the next Draw makes them again.
    void Release();
    // Forgets the GL objects without deleting them: their context is gone.
    void Forget();

    size_t GetCachedTextCount() const { return texts.size(); }

private:
    struct Texture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
    };
    struct TextKey {
        std::string text;
        int pixelSize;
        int outline;
        bool bold;

        auto operator<=>(const TextKey&) const = default;
    };
    struct TextEntry {
        Texture texture;  // id 0: nothing to draw (an empty rendering)
        int padding = 0;
        std::uint64_t lastUsed = 0;
    };

    bool EnsureGpu();
    void SetFill(const UiDrawCommand& c);
    void DrawQuad(const Rect& quad, int& drawCalls);
    void DrawShape(const UiDrawCommand& c, int& drawCalls);
    void DrawSprite(const UiDrawCommand& c, int& drawCalls);
    void DrawText(const UiDrawCommand& c, int& drawCalls);
    // The texture of the picture known by `path`; a null picture answers a clear texel.
    const Texture& GetPictureTexture(const std::string& path, const Bitmap* picture);
    const TextEntry& GetText(const TextKey& key);
    void DropStaleTexts();
    void DeleteTextures();

    FontLibrary& fonts;
    GlProgram program;
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    bool gpuReady = false;
    bool gpuFailed = false;
    std::map<std::string, Texture, std::less<>> pictures;
    Texture clear;  // one transparent texel: the overlay of a sprite without one
    std::map<TextKey, TextEntry> texts;
    std::uint64_t frame = 0;
};

}  // namespace Engine
