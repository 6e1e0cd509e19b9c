// The UI pass: one shader for shapes, sprites and texts, and the texture caches.
#include "platform/desktop/UiPass.h"

#include "platform/desktop/Bitmap.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr const char* UI_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec2 uScreen;
uniform vec4 uQuad;
out vec2 vPixel;
out vec2 vUv;
void main() {
    vec2 p = mix(uQuad.xy, uQuad.zw, aCorner);
    vPixel = p;
    vUv = vec2(aCorner.x, 1.0 - aCorner.y);
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 a rounded rectangle with an outline band outside its edge; 1 a sprite (the
// tinted layer in texture 0, the fixed layer over it in texture 1, both premultiplied);
// 2 a text (fill coverage in red, outline coverage in green). Output is premultiplied.
constexpr const char* UI_FRAGMENT = R"(#version 300 es
precision highp float;
in vec2 vPixel;
in vec2 vUv;
uniform int uMode;
uniform vec4 uColor;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
uniform float uRadius;
uniform vec4 uShape;
uniform int uFillMethod;
uniform int uFillOrigin;
uniform float uFillAmount;
uniform bool uFillClockwise;
uniform vec4 uFillRect;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
out vec4 fragColor;

const float PI = 3.14159265;

float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float FillMask(vec2 p) {
    if (uFillMethod == 0 || uFillAmount >= 1.0) return 1.0;
    vec2 lo = uFillRect.xy;
    vec2 hi = uFillRect.zw;
    vec2 size = hi - lo;
    if (uFillMethod == 1) {
        if (uFillOrigin == 3) return clamp(p.x - (hi.x - size.x * uFillAmount) + 0.5, 0.0, 1.0);
        return clamp(lo.x + size.x * uFillAmount - p.x + 0.5, 0.0, 1.0);
    }
    if (uFillMethod == 2) {
        if (uFillOrigin == 2) return clamp(p.y - (hi.y - size.y * uFillAmount) + 0.5, 0.0, 1.0);
        return clamp(lo.y + size.y * uFillAmount - p.y + 0.5, 0.0, 1.0);
    }
    vec2 d = p - (lo + hi) * 0.5;
    float start = uFillOrigin == 0 ? -0.5 * PI : uFillOrigin == 1 ? PI : uFillOrigin == 2 ? 0.5 * PI : 0.0;
    float a = atan(d.y, d.x) - start;
    if (uFillClockwise) a = -a;
    a = mod(a, 2.0 * PI) / (2.0 * PI);
    return a <= uFillAmount ? 1.0 : 0.0;
}

void main() {
    vec4 tint = vec4(uColor.rgb * uColor.a, uColor.a);
    vec4 result;
    if (uMode == 0) {
        vec2 halfSize = (uShape.zw - uShape.xy) * 0.5;
        float r = min(uRadius, min(halfSize.x, halfSize.y));
        float d = RoundBox(vPixel - (uShape.xy + uShape.zw) * 0.5, halfSize, r);
        float inside = clamp(0.5 - d, 0.0, 1.0);
        float grown = uOutlineWidth > 0.0 ? clamp(0.5 - (d - uOutlineWidth), 0.0, 1.0) : 0.0;
        float band = max(grown - inside, 0.0);
        result = tint * inside + vec4(uOutlineColor.rgb * uOutlineColor.a, uOutlineColor.a) * band;
    } else if (uMode == 1) {
        vec4 tinted = texture(uTexture0, vUv) * tint;
        vec4 fixedLayer = texture(uTexture1, vUv) * uColor.a;
        result = fixedLayer + tinted * (1.0 - fixedLayer.a);
    } else {
        vec2 coverage = texture(uTexture0, vUv).rg;
        vec4 fill = tint * coverage.r;
        vec4 line = vec4(uOutlineColor.rgb, 1.0) * uOutlineColor.a * uColor.a * coverage.g;
        result = fill + line * (1.0 - fill.a);
    }
    fragColor = result * FillMask(vPixel);
}
)";

// Pixel sizes of texts are rounded to these steps, so a text whose size changes a little
// every frame (one placed in the scene, seen by a moving camera) reuses its texture.
// Kept within the sizes the font library renders at, so that the scale worked out from
// this size is the one the texture really has (a very large or tiny text is scaled).
int QuantizeSize(float pixelSize) {
    if (!(pixelSize > 0.f)) pixelSize = 0.f;  // also a size that is not a number
    const float clamped = std::clamp(pixelSize, float(FontLibrary::MIN_PIXEL_SIZE),
                                     float(FontLibrary::MAX_PIXEL_SIZE));
    const int size = static_cast<int>(std::lround(clamped));
    if (size <= 32) return size;
    const int step = size <= 96 ? 4 : 8;
    return std::min((size + step / 2) / step * step, FontLibrary::MAX_PIXEL_SIZE);
}

GLuint MakeTexture(GLint internalFormat, GLenum format, int width, int height, const void* pixels,
                   bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

}  // namespace

UiPass::~UiPass() {
    Release();
}

bool UiPass::EnsureGpu() {
    if (gpuReady) return true;
    if (gpuFailed) return false;
    if (!program.Build("user interface", UI_VERTEX, UI_FRAGMENT)) {
        gpuFailed = true;  // logged by the program
        return false;
    }
    const float corners[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    program.Use();
    glUniform1i(program.Uniform("uTexture0"), 0);
    glUniform1i(program.Uniform("uTexture1"), 1);
    gpuReady = true;
    return true;
}

void UiPass::DeleteTextures() {
    for (auto& [path, s] : sprites) {
        glDeleteTextures(1, &s.tinted.id);
        glDeleteTextures(1, &s.fixed.id);
    }
    for (auto& [key, t] : texts)
        if (t.texture.id) glDeleteTextures(1, &t.texture.id);
}

void UiPass::Release() {
    if (gpuReady) {
        DeleteTextures();
        glDeleteBuffers(1, &quadVbo);
        glDeleteVertexArrays(1, &quadVao);
        program.Release();
    }
    Forget();
}

void UiPass::Forget() {
    sprites.clear();
    texts.clear();
    quadVao = quadVbo = 0;
    program.Forget();
    gpuReady = false;
    gpuFailed = false;
}

void UiPass::Draw(const std::vector<UiDrawCommand>& commands, glm::vec2 screenSize,
                  int& drawCalls) {
    if (!EnsureGpu()) return;
    ++frame;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.Use();
    glUniform2f(program.Uniform("uScreen"), screenSize.x, screenSize.y);
    glBindVertexArray(quadVao);
    bool scissor = false;
    for (const UiDrawCommand& c : commands) {
        // A scroll view's viewport cuts off what lies outside it.
        if (c.clipped) {
            const glm::ivec2 min(glm::floor(c.clip.min));
            const glm::ivec2 size = glm::max(glm::ivec2(glm::ceil(c.clip.max)) - min, glm::ivec2(0));
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            glScissor(min.x, min.y, size.x, size.y);
            scissor = true;
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        switch (c.kind) {
            case UiDrawCommand::Kind::Shape:
                DrawShape(c, drawCalls);
                break;
            case UiDrawCommand::Kind::Sprite:
                DrawSprite(c, drawCalls);
                break;
            case UiDrawCommand::Kind::Text:
                DrawText(c, drawCalls);
                break;
        }
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    DropStaleTexts();
}

void UiPass::SetFill(const UiDrawCommand& c) {
    glUniform1i(program.Uniform("uFillMethod"), static_cast<GLint>(c.fillMethod));
    glUniform1i(program.Uniform("uFillOrigin"), static_cast<GLint>(c.fillOrigin));
    glUniform1f(program.Uniform("uFillAmount"), c.fillAmount);
    glUniform1i(program.Uniform("uFillClockwise"), c.fillClockwise ? 1 : 0);
    glUniform4f(program.Uniform("uFillRect"), c.fillRect.min.x, c.fillRect.min.y, c.fillRect.max.x,
                c.fillRect.max.y);
}

void UiPass::DrawQuad(const Rect& quad, int& drawCalls) {
    glUniform4f(program.Uniform("uQuad"), quad.min.x, quad.min.y, quad.max.x, quad.max.y);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++drawCalls;
}

void UiPass::DrawShape(const UiDrawCommand& c, int& drawCalls) {
    const float outline = c.outline.IsVisible() ? c.outline.width : 0.f;
    glUniform1i(program.Uniform("uMode"), 0);
    glUniform4fv(program.Uniform("uColor"), 1, glm::value_ptr(c.color));
    glUniform4fv(program.Uniform("uOutlineColor"), 1, glm::value_ptr(c.outline.color));
    glUniform1f(program.Uniform("uOutlineWidth"), outline);
    glUniform1f(program.Uniform("uRadius"), c.cornerRadius);
    glUniform4f(program.Uniform("uShape"), c.rect.min.x, c.rect.min.y, c.rect.max.x, c.rect.max.y);
    SetFill(c);
    const glm::vec2 grow(outline + 1.f);
    DrawQuad({c.rect.min - grow, c.rect.max + grow}, drawCalls);
}

const UiPass::SpriteTextures& UiPass::GetSpriteTextures(const UiDrawCommand& c) {
    auto it = sprites.find(c.spritePath);
    if (it != sprites.end()) return it->second;
    SpriteTextures t;
    const auto upload = [](const Bitmap& b) {
        const Bitmap p = b.Premultiplied();
        return Texture{
            MakeTexture(GL_RGBA8, GL_RGBA, p.GetWidth(), p.GetHeight(), p.GetData().data(), true),
            p.GetWidth(), p.GetHeight()};
    };
    t.tinted = upload(c.sprite->tinted);
    t.fixed = upload(c.sprite->fixed);
    return sprites.emplace(c.spritePath, t).first->second;
}

void UiPass::DrawSprite(const UiDrawCommand& c, int& drawCalls) {
    if (!c.sprite) return;
    const SpriteTextures& t = GetSpriteTextures(c);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, t.fixed.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.tinted.id);
    glUniform1i(program.Uniform("uMode"), 1);
    glUniform4fv(program.Uniform("uColor"), 1, glm::value_ptr(c.color));
    SetFill(c);
    DrawQuad(c.rect, drawCalls);
}

const UiPass::TextEntry& UiPass::GetText(const TextKey& key) {
    auto it = texts.find(key);
    if (it == texts.end()) {
        TextEntry entry;
        FontLibrary::Rendered r = fonts.Render(key.text, key.pixelSize, key.bold, key.outline);
        if (!r.IsEmpty()) {
            entry.texture = {
                MakeTexture(GL_RG8, GL_RG, r.width, r.height, r.coverage.data(), false), r.width,
                r.height};
            entry.padding = r.padding;
        }
        it = texts.emplace(key, entry).first;
    }
    it->second.lastUsed = frame;
    return it->second;
}

void UiPass::DrawText(const UiDrawCommand& c, int& drawCalls) {
    const int size = QuantizeSize(c.pixelSize);
    const float scale = c.pixelSize / static_cast<float>(size);
    const int outline =
        c.textOutline.IsVisible()
            ? std::max(1, static_cast<int>(std::lround(c.textOutline.width / scale)))
            : 0;
    const TextEntry& entry = GetText({c.text, size, outline, c.bold});
    if (!entry.texture.id) return;
    const float pad = entry.padding * scale;
    const glm::vec2 box =
        glm::vec2(entry.texture.width, entry.texture.height) * scale - glm::vec2(2.f * pad);
    glm::vec2 at;  // lower left corner of the text's own box
    switch (c.alignment.horizontal) {
        case HorizontalAlignment::Left:
            at.x = c.rect.min.x;
            break;
        case HorizontalAlignment::Center:
            at.x = c.rect.GetCenter().x - box.x * 0.5f;
            break;
        case HorizontalAlignment::Right:
            at.x = c.rect.max.x - box.x;
            break;
    }
    switch (c.alignment.vertical) {
        case VerticalAlignment::Top:
            at.y = c.rect.max.y - box.y;
            break;
        case VerticalAlignment::Middle:
            at.y = c.rect.GetCenter().y - box.y * 0.5f;
            break;
        case VerticalAlignment::Bottom:
            at.y = c.rect.min.y;
            break;
    }
    if (scale == 1.f) at = glm::round(at);  // whole pixels keep unscaled glyphs sharp
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, entry.texture.id);
    glUniform1i(program.Uniform("uMode"), 2);
    glUniform4fv(program.Uniform("uColor"), 1, glm::value_ptr(c.color));
    glUniform4fv(program.Uniform("uOutlineColor"), 1, glm::value_ptr(c.textOutline.color));
    glUniform1i(program.Uniform("uFillMethod"), 0);
    DrawQuad({at - glm::vec2(pad), at + box + glm::vec2(pad)}, drawCalls);
}

void UiPass::DropStaleTexts() {
    if (texts.size() <= TEXT_CACHE_SOFT_LIMIT) return;
    for (auto it = texts.begin(); it != texts.end();) {
        if (frame - it->second.lastUsed > TEXT_KEEP_FRAMES) {
            if (it->second.texture.id) glDeleteTextures(1, &it->second.texture.id);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
