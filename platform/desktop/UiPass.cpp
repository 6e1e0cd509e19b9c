// The UI pass: three small programs (shapes, sprites, texts; with radial-fill variants made
// when first needed), one vertex buffer per frame, and the sprite and text atlases.
#include "platform/desktop/UiPass.h"

#include "engine/Log.h"
#include "platform/desktop/AtlasPlacement.h"
#include "platform/desktop/Bitmap.h"
#include "platform/desktop/BufferGrowth.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cstddef>
#include <string>

namespace Platform {
namespace {

// One vertex body serves all six programs, and Source puts the version line and the defines in
// front of it. Locations 0 to 7 must match the calls in SetArrays. Positions are pixels with y
// going up, so on an 800 pixel wide screen x = 200 lands at -0.5. The corner radius is limited to
// half the shorter side: a 100 x 40 box asking for 30 gets 20, as a larger one would break the
// distance sum in the fragment program.
constexpr const char* UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv0;
layout(location = 2) in vec2 aUv1;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutlineColor;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec2 aParams;
layout(location = 7) in vec4 aRadial;
uniform vec2 uScreen;
out vec2 vPixel;
out vec2 vUv0;
out vec2 vUv1;
flat out vec4 vFill;
flat out vec4 vLine;
flat out vec4 vBox;
flat out vec2 vParams;
flat out vec4 vRadial;
flat out float vOverlay;  // sprites: whether a fixed layer lies over the tinted one
void main() {
    vPixel = aPosition;
    vUv0 = aUv0;
    vUv1 = aUv1;
    // Premultiplied colours; a text's outline is faded with the text.
    vFill = vec4(aColor.rgb * aColor.a, aColor.a);
#ifdef TEXT
    vLine = vec4(aOutlineColor.rgb, 1.0) * aOutlineColor.a * aColor.a;
#else
    vLine = vec4(aOutlineColor.rgb * aOutlineColor.a, aOutlineColor.a);
#endif
    vec2 halfSize = (aShape.zw - aShape.xy) * 0.5;
    vBox = vec4((aShape.xy + aShape.zw) * 0.5, halfSize);
    vParams = vec2(min(aParams.x, min(halfSize.x, halfSize.y)), aParams.y);
    vRadial = aRadial;
    vOverlay = aUv1.x < 0.0 ? 0.0 : 1.0;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// SHAPE: a rounded rectangle with an outline band outside its edge. PLAIN: a rectangle,
// its edges softened alike. SPRITE: the tinted
// layer with the fixed layer over it, both premultiplied. TEXT: fill coverage in red,
// outline coverage in green. RADIAL: cut to a radial fill. Output is premultiplied.
constexpr const char* UI_FRAGMENT = R"(
precision highp float;
in vec2 vPixel;
in vec2 vUv0;
in vec2 vUv1;
flat in vec4 vFill;
flat in vec4 vLine;
flat in vec4 vBox;
flat in vec2 vParams;
flat in vec4 vRadial;
flat in float vOverlay;
uniform sampler2D uAtlas;
out vec4 fragColor;

#ifdef RADIAL
float RadialMask(vec2 p) {
    const float TAU = 6.2831853;
    vec2 d = p - vRadial.xy;
    float a = atan(d.y, d.x) - vRadial.z;
    if (vRadial.w < 0.0) a = -a;
    a = mod(a, TAU) / TAU;
    return a <= abs(vRadial.w) ? 1.0 : 0.0;
}
#endif

void main() {
#if defined(PLAIN)
    vec2 e = clamp(vBox.zw + 0.5 - abs(vPixel - vBox.xy), 0.0, 1.0);
    vec4 result = vFill * min(e.x, e.y);
#elif defined(SHAPE)
    vec2 q = abs(vPixel - vBox.xy) - vBox.zw + vParams.x;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.x;
    float inside = clamp(0.5 - d, 0.0, 1.0);
    float grown = vParams.y > 0.0 ? clamp(0.5 - (d - vParams.y), 0.0, 1.0) : 0.0;
    vec4 result = vFill * inside + vLine * max(grown - inside, 0.0);
#elif defined(SPRITE)
    // The fixed layer's fetch only where there is one (a quad's flag is the same over it).
    vec4 fixedLayer = vec4(0.0);
    if (vOverlay > 0.5) fixedLayer = texture(uAtlas, vUv1) * vFill.a;
    vec4 result = fixedLayer + texture(uAtlas, vUv0) * vFill * (1.0 - fixedLayer.a);
#else
    vec2 coverage = texture(uAtlas, vUv0).rg;
    vec4 fill = vFill * coverage.r;
    vec4 result = fill + vLine * coverage.g * (1.0 - fill.a);
#endif
#ifdef RADIAL
    result *= RadialMask(vPixel);
#endif
    fragColor = result;
}
)";

using Program = UiBatcher::Program;

// The switch has no default, so a compiler can warn when a new program lacks a name; the last
// return covers values outside the enumeration.
const char* ProgramName(Program p) {
    switch (p) {
        case Program::Shape:
            return "UI shapes";
        case Program::Sprite:
            return "UI sprites";
        case Program::Text:
            return "UI texts";
        case Program::RadialShape:
            return "UI shapes with a radial fill";
        case Program::RadialSprite:
            return "UI sprites with a radial fill";
        case Program::Plain:
            return "UI rectangles";
    }
    return "UI";
}

// The version line has to come first in a GLSL source, so the shared bodies leave it out and may
// only be built through here. A radial program gets two defines: RadialSprite becomes SPRITE plus
// RADIAL. The fragment body treats a source without PLAIN, SHAPE or SPRITE as text.
std::string Source(Program p, const char* body) {
    std::string s = "#version 300 es\n";
    if (p == Program::Shape || p == Program::RadialShape) s += "#define SHAPE\n";
    if (p == Program::Sprite || p == Program::RadialSprite) s += "#define SPRITE\n";
    if (p == Program::Text) s += "#define TEXT\n";
    if (p == Program::Plain) s += "#define PLAIN\n";
    if (p == Program::RadialShape || p == Program::RadialSprite) s += "#define RADIAL\n";
    return s + body;
}

// Shapes and rectangles work out their coverage from the box alone and sample no atlas, so Submit
// must not look up a page for their batches.
bool UsesPages(Program p) {
    return p != Program::Shape && p != Program::RadialShape && p != Program::Plain;
}

// Chooses between the two page lists for a program that passes UsesPages; there, false means the
// text pages.
bool UsesSpritePages(Program p) {
    return p == Program::Sprite || p == Program::RadialSprite;
}

// Mip levels of sprite pages past the first; placed pictures keep a gutter of 2^levels
// pixels, so no level samples a neighbour.
constexpr int SPRITE_MIP_LEVELS = 3;
// The fixed layer's texture coordinates of a sprite without one.
const Engine::Rect NO_OVERLAY{{-1.f, -1.f}, {-1.f, -1.f}};
// 1 << 3 = 8 pixels, which is still one whole texel at the smallest level. Cells are rounded to
// multiples of it so that they halve three times without a remainder.
constexpr int SPRITE_GUTTER = 1 << SPRITE_MIP_LEVELS;

// The vertex buffer's smallest store (about 220 quads), so the first frames of a screen do
// not reallocate it quad by quad.
constexpr size_t VERTEX_BUFFER_FLOOR = size_t{64} * 1024;

// Rounds up through integer division, for v not negative and a above zero: AlignUp(116, 8) is 123
// / 8 * 8 = 120, and a multiple such as 120 stays as it is.
int AlignUp(int v, int a) {
    return (v + a - 1) / a * a;
}

}  // namespace

// Release makes GL calls while the GPU objects exist, so the context must still be current here
// unless Forget has run before.
UiPass::~UiPass() {
    Release();
}

// Counts what is built at the moment: radial variants not needed so far and programs that failed
// are left out.
int UiPass::CountBuiltPrograms() const {
    return static_cast<int>(std::count_if(programs.begin(), programs.end(),
                                          [](const GlProgram& p) { return p.IsValid(); }));
}

// Builds a program at most once until Forget or Release: a failure is remembered in programFailed,
// so a broken program is not compiled again every frame. A fresh build leaves the program in use,
// while a call that finds it ready changes no GL state, so callers still have to call Use
// themselves.
bool UiPass::EnsureProgram(Program p) {
    const auto i = static_cast<size_t>(p);
    if (programs[i].IsValid()) return true;
    if (programFailed[i]) return false;
    const std::string vs = Source(p, UI_VERTEX);
    const std::string fs = Source(p, UI_FRAGMENT);
    if (!programs[i].Build(ProgramName(p), vs.c_str(), fs.c_str())) {
        programFailed[i] = true;  // logged by the program
        return false;
    }
    programs[i].Use();
    // Uniform values belong to the program, so the sampler is set to unit 0 once, while the
    // program is in use; Submit binds its pages to that unit.
    glUniform1i(programs[i].Uniform("uAtlas"), 0);
    screenUniforms[i] = programs[i].Uniform("uScreen");
    return true;
}

// Makes everything that lasts beyond a frame, on the first Plan and again after Forget or Release.
// Only when none of the four basic programs builds does it give up, and gpuFailed then keeps later
// frames from trying again. The radial programs wait for EnsureProgram in Submit.
bool UiPass::EnsureGpu() {
    if (gpuReady) return true;
    if (gpuFailed) return false;
    // A program the driver cannot build leaves out its kind of quads (logged once); the
    // others still draw.
    bool any = false;
    // EnsureProgram stands on the left of the || on purpose: the other way round, the first
    // success would skip building the rest.
    for (Program p : {Program::Shape, Program::Plain, Program::Sprite, Program::Text})
        any = EnsureProgram(p) || any;
    if (!any) {
        gpuFailed = true;
        return false;
    }
    // PageSize limits the atlas pages to this value, so it must be known before any page is made,
    // RestorePages at the end included.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // Bound before the index buffer, because a vertex array records the element buffer bound while
    // it is current.
    if (vertexArrays) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
    }
    glGenBuffers(1, &vbo);
    vboBytes = 0;
    // The indices never change, so they are written once for the largest frame. They are 16 bits
    // wide, which needs MAX_QUADS * 4 to stay within 65536.
    std::vector<GLushort> indices(static_cast<size_t>(UiBatcher::MAX_QUADS) * 6);
    for (int q = 0; q < UiBatcher::MAX_QUADS; ++q) {
        // Each quad owns four vertices in a row and is drawn as two triangles sharing the edge
        // between its second and third: quad 2 gives 8, 9, 10 and 10, 9, 11. The batcher has to
        // write the corners in the matching order.
        const auto v = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {v,
                                  static_cast<GLushort>(v + 1),
                                  static_cast<GLushort>(v + 2),
                                  static_cast<GLushort>(v + 2),
                                  static_cast<GLushort>(v + 1),
                                  static_cast<GLushort>(v + 3)};
        std::copy(std::begin(quad), std::end(quad), indices.begin() + q * 6);
    }
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    // With a vertex array the layout is recorded once here; without one, Submit calls SetArrays
    // every frame.
    if (vertexArrays) {
        SetArrays();
        glBindVertexArray(0);
    }
    gpuReady = true;
    // Pages exist already only after Forget kept their layout; their textures must be back before
    // the batcher hands out regions on them.
    if (restorePages) RestorePages();
    return true;
}

// Describes UiBatcher::Vertex to GL. Each attribute pointer refers to the buffer bound at the time
// of the call, so vbo has to be bound first. A change to the vertex struct or to the shader's
// locations must be made here too.
void UiPass::SetArrays() {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    using V = UiBatcher::Vertex;
    const auto attribute = [this](GLuint index, GLint size, GLenum type, GLboolean normalise,
                                  std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalise, sizeof(V),
                              reinterpret_cast<const void*>(offset));
        if (!vertexArrays) glVertexAttribDivisor(index, 0);  // the scene's may be in force
    };
    attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(V, position));
    attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(V, uv0));
    attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(V, uv1));
    // The two colours are stored as bytes and normalised, so 255 reaches the shader as 1.0.
    attribute(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(V, color));
    attribute(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(V, outlineColor));
    attribute(5, 4, GL_FLOAT, GL_FALSE, offsetof(V, shape));
    attribute(6, 2, GL_FLOAT, GL_FALSE, offsetof(V, params));
    attribute(7, 4, GL_FLOAT, GL_FALSE, offsetof(V, radial));
    // The UI programs read nothing past location 7. Without vertex arrays the enabled state is
    // shared with all other drawing, so arrays left on at 8 and 9 are switched off before the UI
    // draws.
    if (!vertexArrays)
        for (GLuint a = 8; a < 10; ++a) glDisableVertexAttribArray(a);
}

// Valid only after EnsureGpu has read the driver's limit. A smaller limit shrinks the page, so a
// picture may fit on one device and not on another.
glm::ivec2 UiPass::PageSize(bool sprite) const {
    const glm::ivec2 size =
        sprite ? glm::ivec2(SPRITE_PAGE_SIZE) : glm::ivec2(TEXT_PAGE_WIDTH, TEXT_PAGE_HEIGHT);
    return glm::min(size, glm::ivec2(maxTextureSize));
}

// The storage is immutable: a page cannot be resized, only replaced, which is why GrowSpritePage
// makes a new one. Its texels are undefined until uploaded. The new texture stays bound to the
// active unit.
GLuint UiPass::MakePage(bool sprite, int height) {
    const glm::ivec2 size(PageSize(sprite).x, height);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexStorage2D(GL_TEXTURE_2D, sprite ? SPRITE_MIP_LEVELS + 1 : 1, sprite ? GL_RGBA8 : GL_RG8,
                   size.x, size.y);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    sprite ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, sprite ? SPRITE_MIP_LEVELS : 0);
    return id;
}

// A sprite page's packer knows the full height while its texture starts lower, so a place may lie
// below the texture's last row until AddSprite grows it. Adding a page can move the vector, so
// references to pages must not be held across this call.
size_t UiPass::AddPage(bool sprite) {
    std::vector<Page>& pages = sprite ? spritePages : textPages;
    const glm::ivec2 size = PageSize(sprite);
    const int height = sprite ? std::min(SPRITE_PAGE_FIRST_HEIGHT, size.y) : size.y;
    pages.push_back(
        {MakePage(sprite, height), AtlasPacker(size, sprite ? SPRITE_GUTTER : 1), height});
    return pages.size() - 1;
}

// Doubles the height until `rows` fit, up to the packer's full height: from 256, a need of 700
// rows gives 512, then 1024. The old texture is dropped without copying, as everything is uploaded
// again from the bitmaps, so those must outlive their entries in `sprites`.
void UiPass::GrowSpritePage(size_t index, int rows) {
    Page& p = spritePages[index];
    const int full = p.packer.GetSize().y;
    int height = std::max(p.height, 1);
    while (height < rows && height < full) height *= 2;
    height = std::min(height, full);
    if (height == p.height) return;
    glDeleteTextures(1, &p.texture);
    p.height = height;
    p.texture = MakePage(true, height);
    // Every picture again, at its place, and its texture coordinates for the new height.
    for (auto& [key, e] : sprites) {
        // Zero width marks a sprite that was never placed, so it has no cell to refill.
        if (e.region.width == 0 || e.region.page != static_cast<int>(index)) continue;
        UploadSprite(*e.picture, e.overlay, p, e.at);
        e.region = SpriteRegion(*e.picture, e.overlay, p, e.region.page, e.at);
    }
    // Quads already built this frame hold coordinates for the old height; the changed count makes
    // Plan build them again.
    ++spriteGeneration;
    Engine::Log::Debug("RENDER: sprite atlas page {} grown to {} x {}", index, p.packer.GetSize().x,
                       height);
}

std::vector<int> UiPass::GetSpritePageHeights() const {
    std::vector<int> heights;
    for (const Page& p : spritePages) heights.push_back(p.height);
    return heights;
}

// A found entry of zero width stands for a sprite that could not be placed, and returning false
// for it spares another try. Otherwise AddSprite places the picture, which may upload textures in
// the middle of the batcher's build.
bool UiPass::Images::FindSprite(const UiDrawCommand& c, UiBatcher::Region& out) {
    if (!c.picture) return false;
    if (auto it = pass.sprites.find(SpriteKeyView{c.spritePath, c.overlay ? c.overlayPath : ""});
        it != pass.sprites.end()) {
        out = it->second.region;
        return out.width > 0;
    }
    return pass.AddSprite(c, out);
}

namespace {

// A layer's cell: the picture with a gutter of its edge pixels, to a multiple of the gutter.
glm::ivec2 CellOf(const Bitmap* layer) {
    // Both sides get a gutter at each end and are then rounded up: a 100 x 30 picture needs 116 x
    // 46 and takes 120 x 48. A missing layer still takes 16 x 16.
    if (!layer || layer->IsEmpty()) return glm::ivec2(2 * SPRITE_GUTTER);  // empty: clear
    return {AlignUp(layer->GetWidth() + 2 * SPRITE_GUTTER, SPRITE_GUTTER),
            AlignUp(layer->GetHeight() + 2 * SPRITE_GUTTER, SPRITE_GUTTER)};
}

}  // namespace

// Places the picture and its overlay side by side as one cell, so a single texture serves both
// fetches. A 100 x 30 picture without an overlay takes 120 + 16 by 48 pixels. An empty picture is
// never placed and ends like one that found no room.
bool UiPass::AddSprite(const UiDrawCommand& c, UiBatcher::Region& out) {
    out = {};
    const Bitmap* overlay = c.overlay && !c.overlay->IsEmpty() ? c.overlay : nullptr;
    const SpriteKey key{std::string(c.spritePath), overlay ? std::string(c.overlayPath) : ""};
    const glm::ivec2 pictureCell = CellOf(c.picture);
    const glm::ivec2 overlayCell = CellOf(overlay);
    const glm::ivec2 cell(pictureCell.x + overlayCell.x, std::max(pictureCell.y, overlayCell.y));
    std::optional<AtlasPlacement> placed;
    if (!c.picture->IsEmpty())
        placed = PlaceOnPages(spritePages, cell, [this] { return AddPage(true); });
    if (!placed) {
        Engine::Log::Warning(
            "RENDER: the sprite '{}' ({} x {}) does not fit a sprite atlas page; it is "
            "not drawn",
            c.spritePath, c.picture->GetWidth(), c.picture->GetHeight());
        // The zero-width region is kept as the record of the failure.
        sprites.emplace(key, SpriteEntry{out, c.picture, overlay, {0, 0}});
        return false;
    }
    const auto index = static_cast<size_t>(placed->page);
    // Growing comes before the new entry is stored, so GrowSpritePage refills only the older
    // sprites and this one is uploaded once, below. The region must also wait, since its
    // coordinates are divided by the final height.
    if (placed->at.y + cell.y > spritePages[index].height)
        GrowSpritePage(index, placed->at.y + cell.y);
    const Page& p = spritePages[index];
    UploadSprite(*c.picture, overlay, p, placed->at);
    out = SpriteRegion(*c.picture, overlay, p, placed->page, placed->at);
    sprites.emplace(key, SpriteEntry{out, c.picture, overlay, placed->at});
    return true;
}

// Turns a place into texture coordinates, skipping the gutter and dividing by the texture's
// present height, not the packer's. At (0, 0) on a page 1024 wide and 512 high, a 100 x 30 picture
// spans 8/1024 to 108/1024 across and 8/512 to 38/512 up. The overlay has its own coordinates but
// is stretched over the same quad.
UiBatcher::Region UiPass::SpriteRegion(const Bitmap& picture, const Bitmap* overlay,
                                       const Page& page, int pageIndex, glm::ivec2 at) {
    const glm::ivec2 pictureCell = CellOf(&picture);
    const glm::vec2 side(page.packer.GetSize().x, page.height);
    const glm::vec2 origin = glm::vec2(at) + glm::vec2(SPRITE_GUTTER);
    const glm::vec2 overlayOrigin = origin + glm::vec2(pictureCell.x, 0);
    UiBatcher::Region out;
    out.page = pageIndex;
    out.uv = {origin / side, (origin + glm::vec2(picture.GetWidth(), picture.GetHeight())) / side};
    // Without an overlay every corner says so (the program fetches no fixed layer then).
    out.uv1 =
        overlay
            ? Engine::Rect{overlayOrigin / side,
                           (overlayOrigin + glm::vec2(overlay->GetWidth(), overlay->GetHeight())) /
                               side}
            : NO_OVERLAY;
    out.width = picture.GetWidth();
    out.height = picture.GetHeight();
    return out;
}

// Writes the whole double cell, gutters included, at all four levels. The caller must have grown
// the page far enough first. It uses `scratch`, which UploadText shares, so neither may rely on
// its content between calls.
void UiPass::UploadSprite(const Bitmap& picture, const Bitmap* overlay, const Page& p,
                          glm::ivec2 at) {
    const glm::ivec2 pictureCell = CellOf(&picture);
    const glm::ivec2 overlayCell = CellOf(overlay);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Level 0 of both cells, premultiplied, then each smaller level averaged from the one
    // above.
    int lw = pictureCell.x + overlayCell.x;
    int lh = std::max(pictureCell.y, overlayCell.y);
    // Zeroes leave the space around the shorter layer, and the cell of a missing one, fully
    // transparent.
    scratch.assign(static_cast<size_t>(lw) * static_cast<size_t>(lh) * 4, 0);
    for (int layer = 0; layer < 2; ++layer) {
        const Bitmap* source = layer == 0 ? &picture : overlay;
        if (!source || source->IsEmpty()) continue;
        const Bitmap b = source->Premultiplied();
        const glm::ivec2 cell = layer == 0 ? pictureCell : overlayCell;
        const int left = layer == 0 ? 0 : pictureCell.x;
        for (int y = 0; y < cell.y; ++y)
            for (int x = 0; x < cell.x; ++x) {
                // Clamping repeats the edge pixels into the gutter: for a picture 100 wide, x = 0
                // to 8 read column 0, x = 107 reads column 99, and so does all up to 119.
                // Filtering at the border then meets the picture's own colour.
                const int sx = std::clamp(x - SPRITE_GUTTER, 0, b.GetWidth() - 1);
                const int sy = std::clamp(y - SPRITE_GUTTER, 0, b.GetHeight() - 1);
                const std::uint8_t* src = &b.GetData()[(static_cast<size_t>(sy) * b.GetWidth() +
                                                        static_cast<size_t>(sx)) *
                                                       4];
                std::copy(src, src + 4, &scratch[(static_cast<size_t>(y) * lw + left + x) * 4]);
            }
    }
    for (int level = 0; level <= SPRITE_MIP_LEVELS; ++level) {
        if (level > 0) {
            // The cells' sides are multiples of 8, so no row or column is lost on the way down:
            // 136 x 48 becomes 68 x 24, 34 x 12 and 17 x 6.
            const int nw = lw / 2;
            const int nh = lh / 2;
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x)
                    for (int k = 0; k < 4; ++k) {
                        const auto px = [&](int xx, int yy) {
                            return static_cast<int>(
                                scratch[(static_cast<size_t>(yy) * lw + xx) * 4 + k]);
                        };
                        const int sum = px(2 * x, 2 * y) + px(2 * x + 1, 2 * y) +
                                        px(2 * x, 2 * y + 1) + px(2 * x + 1, 2 * y + 1);
                        // In place: row y of the new level lies before row 2y of the old.
                        scratch[(static_cast<size_t>(y) * nw + x) * 4 + k] =
                            static_cast<std::uint8_t>((sum + 2) / 4);
                    }
            // Changed only after the loops, because the reads above still step by the old width.
            lw = nw;
            lh = nh;
        }
        // The shift is exact only for places on multiples of 8: (136, 48) becomes (17, 6) at level
        // 3. Any other place would shift the small levels against the large one.
        glTexSubImage2D(GL_TEXTURE_2D, level, at.x >> level, at.y >> level, lw, lh, GL_RGBA,
                        GL_UNSIGNED_BYTE, scratch.data());
    }
}

// The same text at another size, outline or weight is a separate entry with its own pixels. A
// known entry of zero width, for a text that renders to nothing or found no room, returns false
// without rendering again.
bool UiPass::Images::FindText(std::string_view text, int pixelSize, int outline, bool bold,
                              UiBatcher::Region& out) {
    const TextKeyView key{text, pixelSize, outline, bold};
    if (auto it = pass.texts.find(key); it != pass.texts.end()) {
        out = it->second.region;
        return out.width > 0;
    }
    return pass.AddText(key, out);
}

// Renders first, since the cell's size comes from the result, then places and uploads it. It may
// empty the whole atlas on the way, which invalidates regions given out earlier in the same build;
// Plan watches textGeneration for that.
bool UiPass::AddText(const TextKeyView& key, UiBatcher::Region& out) {
    out = {};
    FontLibrary::Rendered r = fonts.Render(key.text, key.pixelSize, key.bold, key.outline);
    const TextKey stored{std::string(key.text), key.pixelSize, key.outline, key.bold};
    if (r.IsEmpty()) {
        texts.emplace(stored, TextEntry{out, {0, 0}});
        return false;
    }
    const glm::ivec2 cell(r.width + 2, r.height + 2);  // with its gutter
    const std::optional<AtlasPlacement> placed = PlaceOnPages(textPages, cell, [this] {
        if (static_cast<int>(textPages.size()) >= MAX_TEXT_PAGES) {
            // Full: start the pages afresh; the frame's texts come back as they are drawn.
            Engine::Log::Debug("RENDER: the text atlas is full ({} texts); emptied", texts.size());
            texts.clear();
            // Only the packers are cleared, not the textures. Old pixels do no harm, because
            // UploadText overwrites a new text's whole cell, gutter included.
            for (Page& p : textPages) p.packer.Clear();
            ++textGeneration;
            ++textResets;
            return size_t{0};
        }
        return AddPage(false);
    });
    if (!placed) {
        Engine::Log::Warning(
            "RENDER: the text '{}' at {} px ({} x {}) does not fit a text atlas page; it "
            "is not drawn",
            key.text, key.pixelSize, r.width, r.height);
        texts.emplace(stored, TextEntry{out, {0, 0}});
        return false;
    }
    const Page& p = textPages[static_cast<size_t>(placed->page)];
    UploadText(r, p, placed->at);
    // Text pages are made at full height from the start, so the packer's size is also the
    // texture's, unlike for sprites.
    const glm::vec2 side(p.packer.GetSize());
    const glm::vec2 origin = glm::vec2(placed->at) + glm::vec2(1.f);
    out.page = placed->page;
    out.uv = {origin / side, (origin + glm::vec2(r.width, r.height)) / side};
    // The text program samples only the first pair of coordinates; the second is merely filled in.
    out.uv1 = out.uv;
    out.width = r.width;
    out.height = r.height;
    out.padding = r.padding;
    texts.emplace(stored, TextEntry{out, placed->at});
    return true;
}

void UiPass::UploadText(const FontLibrary::Rendered& r, const Page& p, glm::ivec2 at) {
    // A gutter of one empty pixel keeps filtering from reaching a neighbour.
    const glm::ivec2 cell(r.width + 2, r.height + 2);
    // Two bytes per pixel, fill and outline coverage; the zeroes form the gutter, and the rows are
    // then copied in one pixel to the right and one up.
    scratch.assign(static_cast<size_t>(cell.x) * static_cast<size_t>(cell.y) * 2, 0);
    for (int y = 0; y < r.height; ++y)
        std::copy_n(&r.coverage[static_cast<size_t>(y) * r.width * 2],
                    static_cast<size_t>(r.width) * 2,
                    &scratch[(static_cast<size_t>(y + 1) * cell.x + 1) * 2]);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Rows are packed tightly: a cell 13 pixels wide has 26 bytes a row, which GL's default
    // alignment of 4 would read as 28 and skew the text.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, cell.x, cell.y, GL_RG, GL_UNSIGNED_BYTE,
                    scratch.data());
}

// Makes the textures again at their kept heights and refills them, so every stored region stays
// valid and nothing is packed anew. Sprites come from their bitmaps, which must still exist; texts
// keep no pixels and are rendered again.
void UiPass::RestorePages() {
    restorePages = false;
    for (Page& p : spritePages) p.texture = MakePage(true, p.height);
    for (Page& p : textPages) p.texture = MakePage(false, p.height);
    for (const auto& [key, e] : sprites)
        if (e.region.width > 0)
            UploadSprite(*e.picture, e.overlay, spritePages[static_cast<size_t>(e.region.page)],
                         e.at);
    for (const auto& [key, e] : texts) {
        if (e.region.width == 0) continue;
        const FontLibrary::Rendered r =
            fonts.Render(key.text, key.pixelSize, key.bold, key.outline);
        // A rendering of another size would not match the stored region and could run into its
        // neighbours, so it is not uploaded.
        if (r.width == e.region.width && r.height == e.region.height)
            UploadText(r, textPages[static_cast<size_t>(e.region.page)], e.at);
    }
}

// Leaves the deleted names in the pages; Release calls Forget next, which sets them to 0.
void UiPass::DeleteTextures() {
    for (Page& p : spritePages) glDeleteTextures(1, &p.texture);
    for (Page& p : textPages) glDeleteTextures(1, &p.texture);
}

// Needs the context current while gpuReady is set. The GL objects are deleted before Forget, which
// drops their names, and the layout is cleared after it. Later use starts with empty atlases.
void UiPass::Release() {
    if (gpuReady) {
        DeleteTextures();
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
    for (GlProgram& p : programs) p.Release();
    Forget();
    spritePages.clear();
    textPages.clear();
    sprites.clear();
    texts.clear();
    // Forget has set this, as the pages still existed then; with the layout gone there is nothing
    // to restore.
    restorePages = false;
}

// For a context that is already gone: the buffer and texture names are dropped without deleting
// them. The failure marks are cleared too, so a new context gets a fresh try at every program.
void UiPass::Forget() {
    // The atlases' layout stays, so the pictures come back where they were.
    for (Page& p : spritePages) p.texture = 0;
    for (Page& p : textPages) p.texture = 0;
    restorePages = !spritePages.empty() || !textPages.empty();
    vao = vbo = ibo = 0;
    vboBytes = 0;
    for (GlProgram& p : programs) p.Forget();
    programFailed = {};
    gpuReady = false;
    gpuFailed = false;
}

// vboBytes carries the size of the buffer's store from frame to frame; it has to return to 0
// whenever vbo is made anew, as EnsureGpu and Forget do.
void UiPass::Upload() {
    const std::vector<UiBatcher::Vertex>& v = batcher.GetVertices();
    UploadGrowing(vbo, vboBytes, v.data(), v.size() * sizeof(UiBatcher::Vertex),
                  VERTEX_BUFFER_FLOOR);
}

// Has to run before Submit with the context current, since placing new pictures and texts uploads
// to the atlases. The batches stay in the batcher until the next Plan.
void UiPass::Plan(std::span<const UiDrawCommand> commands) {
    planned = EnsureGpu();
    if (!planned) return;
    const std::uint64_t textsBefore = textGeneration;
    const std::uint64_t spritesBefore = spriteGeneration;
    batcher.Build(commands, images);
    // The text pages were emptied, or a sprite page grew, while placing: the quads placed
    // before point at texts that are gone or at rows that moved, so the frame is placed again.
    if (textGeneration != textsBefore || spriteGeneration != spritesBefore)
        batcher.Build(commands, images);
}

// Draws the planned batches in order, as later ones lie over earlier ones, and adds one to
// drawCalls for each. Depth test, culling and blending stay as set here, so drawing that follows
// must set its own.
void UiPass::Submit(glm::vec2 screenSize, int& drawCalls) {
    // `planned` alone is not enough: Forget between Plan and Submit leaves it set although the
    // buffers are gone.
    if (!planned || !gpuReady || batcher.GetBatches().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Every program outputs premultiplied colour, so the source is added unscaled; GL_SRC_ALPHA
    // would apply the alpha twice and darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (vertexArrays)
        glBindVertexArray(vao);
    else
        SetArrays();
    Upload();
    glActiveTexture(GL_TEXTURE0);
    int current = -1;
    GLuint texture = 0;
    bool scissor = false;
    for (const UiBatcher::Batch& b : batcher.GetBatches()) {
        const int p = static_cast<int>(b.program);
        if (p != current) {
            // A radial program is built here at its first batch. If that fails, the batch is
            // skipped and `current` still names the program last put in use.
            if (!EnsureProgram(b.program)) continue;
            programs[static_cast<size_t>(p)].Use();
            // The screen size is set at each switch, because every program holds its own copy and
            // the window may have changed since.
            programs[static_cast<size_t>(p)].Set(screenUniforms[static_cast<size_t>(p)],
                                                 screenSize);
            current = p;
        }
        if (UsesPages(b.program)) {
            const std::vector<Page>& pages = UsesSpritePages(b.program) ? spritePages : textPages;
            const GLuint id = pages[static_cast<size_t>(b.page)].texture;
            // Consecutive batches often share a page, so the bind is skipped when the texture is
            // the same; 0 at the start makes the first one bind.
            if (id != texture) glBindTexture(GL_TEXTURE_2D, texture = id);
        }
        if (b.clipped) {
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            // Rounded outwards so that partly covered pixels still draw: a clip from 10.4 to 20.2
            // becomes 10 to 21, 11 pixels wide. An inverted clip is held at zero size, as GL
            // rejects negative ones and would keep the previous rectangle.
            const glm::ivec2 lo(glm::floor(b.clip.min));
            const glm::ivec2 hi(glm::ceil(b.clip.max));
            glScissor(lo.x, lo.y, std::max(hi.x - lo.x, 0), std::max(hi.y - lo.y, 0));
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        // The offset is in bytes, with six 2-byte indices a quad, so a batch starting at quad 10
        // begins at byte 120. The indices count from the start of the frame's vertex buffer.
        glDrawElements(GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstQuad) * 6 *
                                                     sizeof(GLushort)));
        ++drawCalls;
    }
    // A scissor left on would also cut later drawing and clears.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    if (vertexArrays) glBindVertexArray(0);
}

}  // namespace Platform
