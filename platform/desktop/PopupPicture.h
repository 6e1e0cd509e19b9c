// The window's picture under a popup's veil, kept while nothing under it changes: the first
// frames after a change are drawn as usual; once a frame's scene, the UI under the veil and
// the veil itself are the same as the frame before, the window (veil and all) is copied
// into a texture, and later frames copy it back onto the window and draw only the popup
// over it, instead of drawing the scene and the UI under the veil again. Both copies are
// framebuffer blits, which a software renderer makes row by row. What the veil covers is
// told apart by a hash of its draw commands and of the scene's plan (its parts, their
// colours, the camera, the window's size): a purchase that changes the held item or a
// resized window draws afresh, while the small motions of the parts (the lifter's breath)
// stand still under the veil, and what keeps changing under it (a camera move, a counter)
// waits there until it holds still (MayLayStale). Once the popup too is the same as the frame
// before, the whole window is copied and laid back alone until anything in it changes. A veil is
// the last plain translucent rectangle over the whole UI frame. Where the copy cannot be made
// (logged once), every frame is drawn as usual. Needs the GL context current; main thread
// only.
#pragma once

#include "engine/Rect.h"
#include "platform/desktop/UiDrawCommand.h"

#include <GLES3/gl3.h>
#include <glm/vec2.hpp>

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
    // A hash of what `commands` draw, every field that shows.
    static std::uint64_t HashCommands(std::span<const UiDrawCommand> commands, std::uint64_t seed);
    // A hash of the window's size in pixels and of the UI's frame in it.
    static std::uint64_t HashWindow(std::uint64_t seed, glm::vec2 size, const Engine::Rect& frame);
    // One hash of two.
    static std::uint64_t Combine(std::uint64_t first, std::uint64_t second);

    // Whether the kept copy shows what `key` stands for: the veil and what lies under it, or
    // the `whole` window. Then Lay copies it onto the window.
    bool Shows(std::uint64_t key, bool whole) const {
        return valid && whole == copiedWhole && key == (whole ? copied.whole : copied.under);
    }
    // What a frame shows under and over the veil: hashes of the veil with what lies under
    // it (`under`), of the veil alone, of the popup over it, and of the whole window.
    struct Keys {
        std::uint64_t under;
        std::uint64_t veil;
        std::uint64_t over;
        std::uint64_t whole;
    };
    // Whether the frame before had the same keys (a steady picture worth copying), for the
    // veil with what lies under it, for the popup over it and for the whole window;
    // remembers them for the next frame.
    struct Steady {
        bool under;
        bool over;
        bool whole;
    };
    Steady Advance(const Keys& keys);
    // Copies the window of `size` pixels (the frame drawn so far) into the texture as the
    // picture of `keys`: of the `whole` window, or of the veil with what lies under it;
    // false (and from then on, logged once) when the copy cannot be made.
    bool Copy(glm::ivec2 size, const Keys& keys, bool whole);
    // Whether the copy may still be laid though what lies under the veil has changed since:
    // while it goes on changing from frame to frame (a camera move, a counter stepping)
    // under the same veil, for at most MAX_STALE_FRAMES frames in a row; once it holds still
    // for a frame it is drawn and copied afresh. A copy of the whole window serves only
    // while the popup over the veil is the same too; a veil that changes (fading in) is
    // always drawn afresh. Counts the frame when it answers other than No.
    static constexpr int MAX_STALE_FRAMES = 30;
    enum class Stale { No, Under, Whole };
    Stale MayLayStale(const Steady& steady, const Keys& keys);
    // Copies the kept picture onto the window of `size` pixels; counts as one draw in
    // `drawCalls`.
    void Lay(glm::ivec2 size, int& drawCalls);
    // Forgets the copy (a frame without a veil).
    void Invalidate() {
        valid = false;
        lastKey = lastOverKey = lastWholeKey = 0;
    }
    int GetCopies() const { return copies; }
    bool IsUnavailable() const { return unavailable; }

    // Checks once per context whether the window can be copied (the texture waits for the
    // first copy); false when the picture cannot be used (logged once).
    bool Prepare();

    // Deletes the GL objects (the context must be current); Forget leaves them to a lost
    // context.
    void Release();
    void Forget();

private:
    bool EnsureGpu(glm::ivec2 size);

    GLuint texture = 0;
    GLuint fbo = 0;
    glm::ivec2 textureSize{0};
    bool unavailable = false;
    bool checked = false;
    bool valid = false;
    Keys copied{};
    bool copiedWhole = false;
    int staleFrames = 0;
    std::uint64_t lastKey = 0;
    std::uint64_t lastOverKey = 0;
    std::uint64_t lastWholeKey = 0;
    int copies = 0;
};

}  // namespace Platform
