// Finding the veil, hashing what it covers, copying the window and laying it back.
#include "platform/desktop/PopupPicture.h"

#include "engine/Log.h"

#include <glm/common.hpp>

#include <string_view>

namespace Platform {
namespace {

// Spares redrawing what lies under a popup by copying the window into a texture and blitting it
// back. FindVeil splits the draw commands at the veil, and the hash functions turn what is shown
// into keys. Advance compares those keys with the last frame's, and MayLayStale takes its answer
// to decide whether an outdated copy may still serve. Copy stores the window with its keys, and
// Lay puts it back. Prepare and EnsureGpu test whether this can work at all, and a failure turns
// the copying off until the GL objects are released or forgotten.
bool IsPlainShape(const UiDrawCommand& c) {
    return c.kind == UiDrawCommand::Kind::Shape && c.cornerRadius <= 0.f &&
           !c.outline.IsVisible() &&
           (c.fillMethod == Engine::FillMethod::None || c.fillAmount >= 1.f);
}

class Hasher {
public:
    explicit Hasher(std::uint64_t seed) : h(seed ^ 1469598103934665603ull) {}
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Each byte is mixed in and then multiplied, so the order of the calls counts as well as
        // their values.
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Value(const T& v) {
        // Hashes the raw bytes of the object, so it suits only types that hold their whole value
        // themselves; strings go through Text.
        Bytes(&v, sizeof v);
    }
    // A place to whole pixels: what moves by less under the veil (a text placed in the
    // scene, breathing with the lifter) stands still.
    void Place(const Engine::Rect& r) {
        // For example 10.2 and 10.4 both hash as 10, while a move from 10.4 to 10.6 crosses to 11
        // and changes the hash.
        Value(glm::round(r.min));
        Value(glm::round(r.max));
    }
    void Text(std::string_view s) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    std::uint64_t Get() const { return h; }

private:
    std::uint64_t h;
};

}  // namespace

PopupPicture::~PopupPicture() {
    Release();
}

std::optional<size_t> PopupPicture::FindVeil(std::span<const UiDrawCommand> commands,
                                             const Engine::Rect& frame) {
    // Walks from the last command to the first, so the topmost veil wins. The test comes before
    // the decrement, which keeps the unsigned index from wrapping and skips an empty list.
    for (size_t i = commands.size(); i-- > 0;) {
        const UiDrawCommand& c = commands[i];
        if (!IsPlainShape(c) || c.clipped || !(c.color.a > 0.f && c.color.a < 1.f)) continue;
        // Allows half a pixel on each side: for a frame from 0 to 100, a shape from 0.5 to 99.5
        // still covers it.
        if (c.rect.min.x <= frame.min.x + 0.5f && c.rect.min.y <= frame.min.y + 0.5f &&
            c.rect.max.x >= frame.max.x - 0.5f && c.rect.max.y >= frame.max.y - 0.5f)
            return i;
    }
    return std::nullopt;
}

std::uint64_t PopupPicture::HashCommands(std::span<const UiDrawCommand> commands,
                                         std::uint64_t seed) {
    Hasher h(seed);
    for (const UiDrawCommand& c : commands) {
        h.Value(c.kind);
        h.Place(c.rect);
        h.Value(c.color);
        h.Value(c.clipped);
        // The clip counts only while it is in force, so a leftover rectangle does not make the
        // picture look changed.
        if (c.clipped) h.Place(c.clip);
        switch (c.kind) {
            case UiDrawCommand::Kind::Shape:
                h.Value(c.cornerRadius);
                h.Value(c.outline);
                break;
            case UiDrawCommand::Kind::Sprite:
                h.Text(c.spritePath);
                h.Value(c.picture);
                h.Text(c.overlayPath);
                h.Value(c.overlay);
                break;
            case UiDrawCommand::Kind::Text:
                h.Text(c.text);
                h.Value(c.pixelSize);
                h.Value(c.bold);
                h.Value(c.alignment);
                h.Value(c.textOutline);
                break;
        }
        if (c.kind != UiDrawCommand::Kind::Text) {
            h.Value(c.fillMethod);
            h.Value(c.fillAmount);
            // A full shape or sprite looks the same whatever its fill origin and direction, so
            // these are left out.
            if (c.fillAmount < 1.f) {
                h.Value(c.fillOrigin);
                h.Value(c.fillClockwise);
                h.Place(c.fillRect);
            }
        }
    }
    return h.Get();
}

std::uint64_t PopupPicture::HashWindow(std::uint64_t seed, glm::vec2 size,
                                       const Engine::Rect& frame) {
    Hasher h(seed);
    h.Value(size);
    h.Value(frame);
    return h.Get();
}

std::uint64_t PopupPicture::Combine(std::uint64_t first, std::uint64_t second) {
    // The first hash is the seed and the second is data, so swapping the arguments gives another
    // result in general.
    Hasher h(first);
    h.Value(second);
    return h.Get();
}

PopupPicture::Steady PopupPicture::Advance(const Keys& keys) {
    // Must compare before the keys are overwritten below. After Invalidate the remembered keys are
    // 0, so the next frame normally counts as changed.
    const Steady steady{keys.under == lastKey, keys.over == lastOverKey,
                        keys.whole == lastWholeKey};
    lastKey = keys.under;
    lastOverKey = keys.over;
    lastWholeKey = keys.whole;
    return steady;
}

PopupPicture::Stale PopupPicture::MayLayStale(const Steady& steady, const Keys& keys) {
    // A steady under key answers No on purpose: the change has ended, so the frame should be drawn
    // and copied afresh.
    if (!valid || steady.under || keys.veil != copied.veil || staleFrames >= MAX_STALE_FRAMES)
        return Stale::No;
    // A copy of the whole window has the popup's own pixels in it, so it would show an old popup.
    if (copiedWhole && keys.over != copied.over) return Stale::No;
    // Only a successful Copy sets this back to zero; after 30 frames laid stale the answer stays
    // No until then.
    ++staleFrames;
    return copiedWhole ? Stale::Whole : Stale::Under;
}

bool PopupPicture::Prepare() {
    if (unavailable) return false;
    if (checked) return true;
    checked = true;
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0) {
        // Copying a multisampled window needs its exact format; a GPU that multisamples
        // draws the scene fast anyway.
        Engine::Log::Info(
            "RENDER: the scene under a popup is drawn every frame: the window is "
            "multisampled");
        unavailable = true;
        return false;
    }
    return true;
}

bool PopupPicture::EnsureGpu(glm::ivec2 size) {
    if (!Prepare()) return false;
    if (texture && textureSize == size) return true;
    // Storage made by glTexStorage2D cannot be resized, so a new window size needs a new texture.
    if (texture) glDeleteTextures(1, &texture);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    textureSize = size;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Engine::Log::Info(
            "RENDER: the scene under a popup is drawn every frame: its "
            "picture's framebuffer is not complete");
        // Release ends in Forget, which clears the unavailable flag, so the flag has to be set
        // after it.
        Release();
        unavailable = true;
        return false;
    }
    return true;
}

bool PopupPicture::Copy(glm::ivec2 size, const Keys& keys, bool whole) {
    // Dropped before the attempt: EnsureGpu may delete the old texture, and a failed copy must not
    // leave Shows answering for it.
    valid = false;
    if (size.x <= 0 || size.y <= 0 || !EnsureGpu(size)) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // The scissor test also cuts blits, so one left on would copy only part of the window.
    glDisable(GL_SCISSOR_TEST);
    // Empties the queue of errors raised by earlier calls, so the check after the blit sees only
    // its own.
    if (copies == 0)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (copies == 0) {
        // Checked at the first copy: the window's colour buffer may be of a kind the
        // texture's cannot take.
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            Engine::Log::Info(
                "RENDER: the scene under a popup is drawn every frame: the window cannot be "
                "copied (GL error 0x{:x})",
                error);
            Release();
            unavailable = true;
            return false;
        }
    }
    copied = keys;
    copiedWhole = whole;
    staleFrames = 0;
    valid = true;
    ++copies;
    return true;
}

// Call only after Shows or MayLayStale has agreed, with the size the copy was made at, since the
// blit does not scale. It leaves the window bound, ready for the popup to be drawn over it.
void PopupPicture::Lay(glm::ivec2 size, int& drawCalls) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++drawCalls;
}

void PopupPicture::Release() {
    if (texture) glDeleteTextures(1, &texture);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    Forget();
}

// Also clears the outcome of the checks, so Prepare asks again in the next context.
void PopupPicture::Forget() {
    texture = fbo = 0;
    textureSize = glm::ivec2(0);
    unavailable = false;
    checked = false;
    Invalidate();
}

}  // namespace Platform
