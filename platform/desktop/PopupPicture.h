// The window's picture under a popup's veil, kept while nothing under it changes: the first
// frames after a change are drawn as usual; once a frame's scene and UI under the veil are
// the same as the frame before, the window is copied into a texture, and later frames lay
// that copy over the window instead of drawing the scene and the UI under the veil again,
// darkened by the veil in the same pass and left out where an opaque shape drawn over it
// (the popup's panel) hides it. What lies under the veil is told apart by a hash of its
// draw commands and of the scene's plan (its parts, their colours, the camera, the window's
// size): a purchase that changes the held item or a resized window draws afresh, while the
// small motions of the parts (the lifter's breath) stand still under the veil. Once the
// popup too is the same as the frame before, the whole window is copied and laid back
// alone until anything in it changes. A veil is the
// last plain translucent rectangle over the whole UI frame. Where the copy cannot be made
// (logged once), every frame is drawn as usual. Needs the GL context current; main thread
// only.
#pragma once

#include "engine/Rect.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/UiDrawCommand.h"

#include <GLES3/gl3.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <span>

namespace Platform {

class PopupPicture {
public:
    PopupPicture() = default;
    ~PopupPicture();
    PopupPicture(const PopupPicture&) = delete;
    PopupPicture& operator=(const PopupPicture&) = delete;

    // The index in `commands` of the veil over `frame`, if there is one: the last plain
    // shape (no corners, outline or partial fill, not clipped), neither clear nor opaque,
    // that covers the whole frame.
    static std::optional<size_t> FindVeil(std::span<const UiDrawCommand> commands,
                                          const Engine::Rect& frame);
    // What an opaque shape among `commands` hides for sure, to whole pixels: the largest
    // rectangle inside the rounded corners of the largest one; empty when none.
    static Engine::Rect FindHole(std::span<const UiDrawCommand> commands);
    // A hash of what `commands` draw, every field that shows.
    static std::uint64_t HashCommands(std::span<const UiDrawCommand> commands, std::uint64_t seed);
    // A hash of the window's size in pixels and of the UI's frame in it.
    static std::uint64_t HashWindow(std::uint64_t seed, glm::vec2 size, const Engine::Rect& frame);

    // Whether the kept copy shows what `key` stands for: what lies under the veil, or the
    // `whole` window. Then Draw, or DrawWhole, lays it over the window.
    bool Shows(std::uint64_t key, bool whole) const {
        return valid && whole == copiedWhole && key == copiedKey;
    }
    // Whether the frame before had the same keys (a steady picture worth copying), for
    // what lies under the veil and for the whole window; remembers them for the next frame.
    struct Steady {
        bool under;
        bool whole;
    };
    Steady Advance(std::uint64_t underKey, std::uint64_t wholeKey);
    // Copies the window of `size` pixels (the frame drawn so far) into the texture as the
    // picture of `key` (of the `whole` window or what lies under the veil); false (and from
    // then on, logged once) when the copy cannot be made.
    bool Copy(glm::ivec2 size, std::uint64_t key, bool whole);
    // Lays the copy over the window of `size` pixels, darkened inside the veil's rectangle
    // by its colour, left out inside `hole`. Adds its draw call to `drawCalls`.
    void Draw(glm::ivec2 size, const UiDrawCommand& veil, const Engine::Rect& hole, int& drawCalls);
    // Lays the copy of the whole window over it. Adds its draw call to `drawCalls`.
    void DrawWhole(glm::ivec2 size, int& drawCalls);
    // Forgets the copy (a frame without a veil).
    void Invalidate() {
        valid = false;
        lastKey = lastWholeKey = 0;
    }
    int GetCopies() const { return copies; }
    bool IsUnavailable() const { return unavailable; }

    // Builds the program now (the texture waits for the first copy), so that nothing is
    // compiled after the first frame; false when the picture cannot be used (logged).
    bool Prepare() { return EnsureProgram(); }

    // Deletes the GL objects (the context must be current); Forget leaves them to a lost
    // context.
    void Release();
    void Forget();

private:
    bool EnsureProgram();
    bool EnsureGpu(glm::ivec2 size);
    void Lay(glm::ivec2 size, const glm::vec4 (&rects)[4], glm::vec4 box, glm::vec4 color,
             int& drawCalls);

    GlProgram program;
    GLint rectsAt = -1, screenAt = -1, veilBoxAt = -1, veilColorAt = -1;
    GLuint texture = 0;
    GLuint fbo = 0;
    glm::ivec2 textureSize{0};
    bool unavailable = false;
    bool valid = false;
    std::uint64_t copiedKey = 0;
    bool copiedWhole = false;
    std::uint64_t lastKey = 0;
    std::uint64_t lastWholeKey = 0;
    int copies = 0;
    // The uniforms' values in force, so unchanged ones are not set again.
    glm::vec4 rects[4]{};
    glm::vec2 screen{0.f};
    glm::vec4 veilBox{0.f};
    glm::vec4 veilColor{0.f};
    bool uniformsSet = false;
};

}  // namespace Platform
