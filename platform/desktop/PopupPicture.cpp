// Finding the veil, hashing what lies under it, copying the window and laying it back.
#include "platform/desktop/PopupPicture.h"

#include "engine/Log.h"

#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace Platform {
namespace {

// Up to four rectangles (the window around the hole), six corners each; the fragment
// darkens the copy by the veil as the UI pass would blend it (8-bit colour, coverage of
// its box, premultiplied).
constexpr const char* POPUP_PICTURE_VERTEX = R"(#version 300 es
uniform vec4 uRects[4];
uniform vec2 uScreen;
void main() {
    vec4 r = uRects[gl_VertexID / 6];
    int corner = gl_VertexID % 6;
    vec2 p = vec2(corner == 1 || corner == 4 || corner == 5 ? r.z : r.x,
                  corner == 2 || corner == 3 || corner == 5 ? r.w : r.y);
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* POPUP_PICTURE_FRAGMENT = R"(#version 300 es
precision highp float;
uniform sampler2D uPicture;
uniform vec4 uVeilBox;    // centre, half size
uniform vec4 uVeilColor;  // premultiplied
out vec4 fragColor;
void main() {
    vec4 below = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
    vec2 e = clamp(uVeilBox.zw + 0.5 - abs(gl_FragCoord.xy - uVeilBox.xy), 0.0, 1.0);
    vec4 veil = uVeilColor * (e.x * e.y);
    fragColor = veil + below * (1.0 - veil.a);
}
)";

bool IsPlainShape(const UiDrawCommand& c) {
    return c.kind == UiDrawCommand::Kind::Shape && c.cornerRadius <= 0.f &&
           !c.outline.IsVisible() &&
           (c.fillMethod == Engine::FillMethod::None || c.fillAmount >= 1.f);
}

// The colour as the UI pass's vertices carry it: 8 bits a channel.
glm::vec4 AsBytes(glm::vec4 c) {
    return glm::floor(glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f) / 255.f;
}

class Hasher {
public:
    explicit Hasher(std::uint64_t seed) : h(seed ^ 1469598103934665603ull) {}
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    // A place to whole pixels: what moves by less under the veil (a text placed in the
    // scene, breathing with the lifter) stands still.
    void Place(const Engine::Rect& r) {
        Value(glm::round(r.min));
        Value(glm::round(r.max));
    }
    void Text(std::string_view s) {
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
    for (size_t i = commands.size(); i-- > 0;) {
        const UiDrawCommand& c = commands[i];
        if (!IsPlainShape(c) || c.clipped || !(c.color.a > 0.f && c.color.a < 1.f)) continue;
        if (c.rect.min.x <= frame.min.x + 0.5f && c.rect.min.y <= frame.min.y + 0.5f &&
            c.rect.max.x >= frame.max.x - 0.5f && c.rect.max.y >= frame.max.y - 0.5f)
            return i;
    }
    return std::nullopt;
}

Engine::Rect PopupPicture::FindHole(std::span<const UiDrawCommand> commands) {
    Engine::Rect best{};
    float bestArea = 0.f;
    for (const UiDrawCommand& c : commands) {
        if (c.kind != UiDrawCommand::Kind::Shape || c.color.a < 1.f ||
            c.fillMethod != Engine::FillMethod::None)
            continue;
        // Inside the rounded corners (as the draw list's covering rule), in whole pixels.
        const float inset = c.cornerRadius * 0.3f;
        Engine::Rect r{glm::ceil(c.rect.min + glm::vec2(inset)),
                       glm::floor(c.rect.max - glm::vec2(inset))};
        if (c.clipped)
            r = {glm::max(r.min, glm::ceil(c.clip.min)), glm::min(r.max, glm::floor(c.clip.max))};
        const glm::vec2 size = r.GetSize();
        if (size.x <= 0.f || size.y <= 0.f || size.x * size.y <= bestArea) continue;
        best = r;
        bestArea = size.x * size.y;
    }
    return best;
}

std::uint64_t PopupPicture::HashCommands(std::span<const UiDrawCommand> commands,
                                         std::uint64_t seed) {
    Hasher h(seed);
    for (const UiDrawCommand& c : commands) {
        h.Value(c.kind);
        h.Place(c.rect);
        h.Value(c.color);
        h.Value(c.clipped);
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

PopupPicture::Steady PopupPicture::Advance(std::uint64_t underKey, std::uint64_t wholeKey) {
    const Steady steady{underKey == lastKey, wholeKey == lastWholeKey};
    lastKey = underKey;
    lastWholeKey = wholeKey;
    return steady;
}

bool PopupPicture::EnsureProgram() {
    if (unavailable) return false;
    if (!program.IsValid()) {
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        if (sampleBuffers > 0) {
            // Copying a multisampled window needs its exact format; a GPU that multisamples
            // draws the scene fast anyway.
            Engine::Log::Info(
                "RENDER: the scene under a popup is drawn every frame: the "
                "window is multisampled");
            unavailable = true;
            return false;
        }
        if (!program.Build("popup picture", POPUP_PICTURE_VERTEX, POPUP_PICTURE_FRAGMENT)) {
            Engine::Log::Info(
                "RENDER: the scene under a popup is drawn every frame: its "
                "picture's program does not build");
            unavailable = true;
            return false;
        }
        program.Use();
        glUniform1i(program.Uniform("uPicture"), 0);
        rectsAt = program.Uniform("uRects");
        screenAt = program.Uniform("uScreen");
        veilBoxAt = program.Uniform("uVeilBox");
        veilColorAt = program.Uniform("uVeilColor");
        uniformsSet = false;
    }
    return true;
}

bool PopupPicture::EnsureGpu(glm::ivec2 size) {
    if (!EnsureProgram()) return false;
    if (texture && textureSize == size) return true;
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
        Release();
        unavailable = true;
        return false;
    }
    return true;
}

bool PopupPicture::Copy(glm::ivec2 size, std::uint64_t key, bool whole) {
    valid = false;
    if (size.x <= 0 || size.y <= 0 || !EnsureGpu(size)) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    copiedKey = key;
    copiedWhole = whole;
    valid = true;
    ++copies;
    return true;
}

void PopupPicture::Draw(glm::ivec2 size, const UiDrawCommand& veil, const Engine::Rect& hole,
                        int& drawCalls) {
    const glm::vec2 s(size);
    const Engine::Rect h{glm::clamp(hole.min, glm::vec2(0.f), s),
                         glm::clamp(hole.max, glm::vec2(0.f), s)};
    glm::vec4 r[4]{};
    if (h.min.x < h.max.x && h.min.y < h.max.y) {
        r[0] = {0.f, 0.f, s.x, h.min.y};
        r[1] = {0.f, h.max.y, s.x, s.y};
        r[2] = {0.f, h.min.y, h.min.x, h.max.y};
        r[3] = {h.max.x, h.min.y, s.x, h.max.y};
    } else {
        r[0] = {0.f, 0.f, s.x, s.y};
    }
    const glm::vec4 c = AsBytes(veil.color);
    const glm::vec4 color(glm::vec3(c) * c.a, c.a);
    const glm::vec4 box((veil.rect.min + veil.rect.max) * 0.5f, veil.rect.GetSize() * 0.5f);
    Lay(size, r, box, color, drawCalls);
}

void PopupPicture::DrawWhole(glm::ivec2 size, int& drawCalls) {
    const glm::vec2 s(size);
    const glm::vec4 r[4] = {{0.f, 0.f, s.x, s.y}, {}, {}, {}};
    Lay(size, r, glm::vec4(0.f), glm::vec4(0.f), drawCalls);
}

void PopupPicture::Lay(glm::ivec2 size, const glm::vec4 (&r)[4], glm::vec4 box, glm::vec4 color,
                       int& drawCalls) {
    const glm::vec2 s(size);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    program.Use();
    if (!uniformsSet || std::memcmp(r, rects, sizeof r) != 0) {
        glUniform4fv(rectsAt, 4, glm::value_ptr(r[0]));
        std::copy(std::begin(r), std::end(r), rects);
    }
    if (!uniformsSet || s != screen) glUniform2fv(screenAt, 1, glm::value_ptr(screen = s));
    if (!uniformsSet || box != veilBox) glUniform4fv(veilBoxAt, 1, glm::value_ptr(veilBox = box));
    if (!uniformsSet || color != veilColor)
        glUniform4fv(veilColorAt, 1, glm::value_ptr(veilColor = color));
    uniformsSet = true;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 24);
    ++drawCalls;
    glDepthMask(GL_TRUE);
}

void PopupPicture::Release() {
    if (texture) glDeleteTextures(1, &texture);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    program.Release();
    Forget();
}

void PopupPicture::Forget() {
    texture = fbo = 0;
    textureSize = glm::ivec2(0);
    program.Forget();
    unavailable = false;
    uniformsSet = false;
    Invalidate();
}

}  // namespace Platform
