// The scene pass: gathering mesh renderers, the lit shader, ground blobs.
#include "platform/desktop/MeshPass.h"

#include "engine/Bounds.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "platform/desktop/BufferGrowth.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>

namespace Platform {
namespace {

// The lit parts' vertex stage; the shifted static picture's adds where each vertex stood in
// the picture (PICTURE defined).
constexpr const char* LIT_VERTEX_BODY = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;         // per instance; locations 2 to 5
layout(location = 6) in mat3 aNormalMatrix;  // per instance; locations 6 to 8
layout(location = 9) in vec4 aColor;         // per instance
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
#ifdef PICTURE
layout(location = 10) in mat4 aPictureModel;  // per instance: its place in the picture
uniform mat4 uPictureViewProjection;
out vec4 vPicture;
#endif
invariant gl_Position;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
#ifdef PICTURE
    vPicture = uPictureViewProjection * (aPictureModel * vec4(aPosition, 1.0));
#endif
}
)";

// Half-Lambert key light, sky/ground ambient, a soft highlight, a cool rim, haze towards
// the background colour with distance and a gentle spotlight on the middle of the screen.
constexpr const char* LIT_FRAGMENT_SHADE = R"(
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uCameraPosition;
uniform vec3 uHazeColor;
uniform vec2 uHazeRange;
uniform vec2 uScreen;
uniform vec2 uOrigin;
out vec4 fragColor;
vec4 Shade() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPosition - vWorld);
    float key = clamp((dot(n, uLightDirection) + 0.35) / 1.35, 0.0, 1.0);
    vec3 ambient = mix(vec3(0.45, 0.36, 0.42), vec3(0.66, 0.68, 0.9), n.y * 0.5 + 0.5) * 0.55;
    vec3 light = ambient + vec3(1.0, 0.96, 0.9) * key * key * 0.8;
    float highlight = pow(max(dot(n, normalize(uLightDirection + v)), 0.0), 24.0) * 0.12;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.16;
    vec3 c = vColor.rgb * light + vec3(highlight) + rim * vec3(0.75, 0.8, 1.0);
    float haze = clamp((length(vWorld - uCameraPosition) - uHazeRange.x) / (uHazeRange.y - uHazeRange.x), 0.0, 1.0);
    c = mix(c, uHazeColor, haze * 0.5);
    // A soft spotlight on the middle of the picture: the walls fade darker to the edges.
    vec2 q = ((gl_FragCoord.xy - uOrigin) / uScreen - vec2(0.5, 0.55)) * vec2(1.3, 1.0);
    c *= mix(0.8, 1.08, 1.0 - clamp(length(q) * 1.4, 0.0, 1.0));
    return vec4(c * vColor.a, vColor.a);
}
)";

// Kept apart from Shade() so that the shifted program can pair the same declarations with
// PICTURE_FRAGMENT_MAIN, which uses uScreen and fragColor from there.
constexpr const char* LIT_FRAGMENT_MAIN = R"(
void main() {
    fragColor = Shade();
}
)";

// The static parts seen now, each pixel taken from the picture where its surface point was,
// when the picture shows that surface there: the texel's depth is the surface's own, carried
// from the point to the texel's centre along the surface's slope (flat surfaces are exact;
// one more surface just behind, as the floor behind a rack's grazing side, is not taken for
// it). Anything else (uncovered by the move, outside the picture) is left out, to be lit
// afresh by the lit program where the depth stays nearer (a shader that branched to the
// lighting here would pay for it on every pixel: llvmpipe runs both sides of a branch).
constexpr const char* PICTURE_FRAGMENT_MAIN = R"(
in vec4 vPicture;
uniform sampler2D uPicture;
uniform highp sampler2D uPictureDepth;
void main() {
    vec3 p = vPicture.xyz / vPicture.w;
    float depth = p.z * 0.5 + 0.5;
    vec2 at = (p.xy * 0.5 + 0.5) * uScreen;
    // How the picture's place and the depth change from pixel to pixel of now.
    vec2 ax = dFdx(at), ay = dFdy(at);
    float dx = dFdx(depth), dy = dFdy(depth);
    float det = ax.x * ay.y - ax.y * ay.x;
    if (vPicture.w > 0.0 && abs(det) > 1.0e-6 && all(greaterThanEqual(at, vec2(0.0))) &&
        all(lessThan(at, uScreen))) {
        ivec2 texel = ivec2(at);
        vec2 v = vec2(texel) + 0.5 - at;
        float along = ((v.x * ay.y - v.y * ay.x) * dx + (ax.x * v.y - ax.y * v.x) * dy) / det;
        // Two steps of the picture's 16-bit depth.
        if (abs(texelFetch(uPictureDepth, texel, 0).r - (depth + along)) <= 3.1e-5) {
            fragColor = texelFetch(uPicture, texel, 0);
            return;
        }
    }
    discard;

}
)";

// The static parts' depth alone, placed exactly as the lit program places them.
constexpr const char* DEPTH_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Writes no colour; the depth comes from the rasterised position.
constexpr const char* DEPTH_FRAGMENT = R"(#version 300 es
void main() {
}
)";

// The static picture laid over the whole window, pixel for pixel.
constexpr const char* PICTURE_VERTEX = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// gl_FragCoord counts from the window's corner and the picture from its own, so the viewport's
// origin is taken off: with an origin of 100, the pixel centre 100.5 reads texel 0.
constexpr const char* PICTURE_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
uniform vec2 uOrigin;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy - uOrigin), 0);
}
)";

// Spreads the corners, each -1 or 1, over the x and z axes round the centre, so the quad lies
// level on the ground. The unscaled corner goes on as the offset, making an ellipse a unit circle
// for the fragment stage.
constexpr const char* BLOB_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform vec2 uRadius;
out vec2 vOffset;
void main() {
    vOffset = aCorner;
    gl_Position = uViewProjection * vec4(uCentre + vec3(aCorner.x * uRadius.x, 0.0, aCorner.y * uRadius.y), 1.0);
}
)";

// The smoothstep brings the shade to zero at r = 1, so the quad's corners, at r = 1.41, show no
// square edge. The colour is already multiplied by its alpha, as the blend function in DrawBlobs
// expects.
constexpr const char* BLOB_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vOffset;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float r = length(vOffset);
    float a = uStrength * exp(-r * r * 2.2) * (1.0 - smoothstep(0.75, 1.0, r));
    fragColor = vec4(vec3(0.12, 0.06, 0.22) * a, a);
}
)";

// Points from the surface towards the light: a normal along it gets the full key light. The shader
// uses it without normalising, so it has to have unit length.
const glm::vec3 LIGHT_DIRECTION = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.55f));
// Groups wider than this share of the ground's width, or lifted higher above it than
// this share, cast no blob (walls, floors): on the gym's 40-unit floor 8 and 4 units, and
// as much more as the ground grows.
constexpr float BLOB_MAX_SPAN_SHARE = 0.2f;
constexpr float BLOB_MAX_HEIGHT_SHARE = 0.1f;
// The instance buffer's smallest store (about 140 instances), so the first frames of a
// scene do not reallocate it mesh by mesh.
constexpr size_t INSTANCE_BUFFER_FLOOR = size_t{16} * 1024;
// Room for 64 placements of 64 bytes.
constexpr size_t PICTURE_MODEL_BUFFER_FLOOR = size_t{4} * 1024;
// Has to agree with the location of aPictureModel in LIT_VERTEX_BODY. A mat4 takes four locations,
// one per column.
constexpr GLuint PICTURE_MODEL_ATTRIBUTE = 10;  // to 13

}  // namespace

// Makes the geometry in main memory without any GL call, so Plan can work before a context exists.
// The enum's values are used as indices and have to run from 0 without gaps. Meshes without levels
// fill level 0 alone, and EnsureGpu passes over the empty rest.
MeshPass::MeshPass() {
    for (int i = 0; i < MESH_COUNT; ++i) {
        const auto mesh = static_cast<Engine::PrimitiveMesh>(i);
        const int levels = MeshDetail::HasLevels(mesh) ? MeshDetail::LEVELS : 1;
        for (int level = 0; level < levels; ++level)
            geometry[i][level] = PrimitiveGeometry::Make(mesh, MeshDetail::SEGMENTS[level]);
    }
}

const MeshPass::GpuMesh& MeshPass::GpuOf(const Item& item) const {
    const Engine::PrimitiveMesh mesh = item.renderer->GetMesh();
    return gpu[static_cast<size_t>(mesh)][LevelOf(mesh, item.level)];
}

// Counts from the planned lists, so it reflects the levels after JoinLevels. A part counts once,
// even where Submit draws it again for its depth or for the static picture.
size_t MeshPass::GetPlannedTriangles() const {
    size_t triangles = 0;
    for (const std::vector<Item>* list : {&opaque, &seeThrough})
        for (const Item& item : *list)
            triangles += GetGeometry(item.renderer->GetMesh(), item.level).GetIndices().size() / 3;
    return triangles;
}

// Deletes GL objects if there are some, so the context has to be current. After a lost context
// call Forget first; then nothing is left here to delete.
MeshPass::~MeshPass() {
    Release();
}

// Builds the programs and buffers on the first Submit. Failure of the two needed programs is
// remembered, so the shaders are not compiled again on each frame; Forget clears that memory.
// Failure of the static picture's programs costs only the cached path.
bool MeshPass::EnsureGpu() {
    if (gpuReady) return true;
    if (gpuFailed) return false;
    const std::string version = "#version 300 es\n";
    const std::string litVertex = version + LIT_VERTEX_BODY;
    const std::string litFragment = version + LIT_FRAGMENT_SHADE + LIT_FRAGMENT_MAIN;
    if (!lit.Build("scene meshes", litVertex.c_str(), litFragment.c_str()) ||
        !shadow.Build("ground shadows", BLOB_VERTEX, BLOB_FRAGMENT)) {
        gpuFailed = true;  // logged by the program
        return false;
    }
    runArrays.reserve(MAX_RUN_ARRAYS);
    // Serves both programs that share LIT_FRAGMENT_SHADE. The values are given by position, so
    // their order has to follow the fields of LitUniforms.
    const auto litUniforms = [](GlProgram& program) {
        return LitUniforms{program.Uniform("uViewProjection"), program.Uniform("uLightDirection"),
                           program.Uniform("uCameraPosition"), program.Uniform("uHazeColor"),
                           program.Uniform("uHazeRange"),      program.Uniform("uScreen"),
                           program.Uniform("uOrigin")};
    };
    litAt = litUniforms(lit);
    glGenBuffers(1, &instanceVbo);
    instanceBytes = 0;
    blobAt = {shadow.Uniform("uViewProjection"), shadow.Uniform("uCentre"),
              shadow.Uniform("uRadius"), shadow.Uniform("uStrength")};
    // The static picture's program: without it the static parts are drawn every frame.
    const std::string pictureVertex = version + "#define PICTURE\n" + LIT_VERTEX_BODY;
    // In the vertex source above, the define stands between the version line and the body because
    // GLSL ES requires #version to come first.
    const std::string pictureFragment = version + LIT_FRAGMENT_SHADE + PICTURE_FRAGMENT_MAIN;
    if (shifted.Build("shifted static picture", pictureVertex.c_str(), pictureFragment.c_str()) &&
        depthOnly.Build("static depth", DEPTH_VERTEX, DEPTH_FRAGMENT) &&
        picture.Build("static picture", PICTURE_VERTEX, PICTURE_FRAGMENT)) {
        depthViewProjection = depthOnly.Uniform("uViewProjection");
        // glUniform acts on the program in use, hence the call before setting the sampler. The
        // texture unit is part of the program's state, so setting it once here is enough.
        picture.Use();
        glUniform1i(picture.Uniform("uPicture"), 0);
        pictureOrigin = picture.Uniform("uOrigin");
        shiftedAt = litUniforms(shifted);
        shiftedViewProjection = shifted.Uniform("uPictureViewProjection");
        shifted.Use();
        glUniform1i(shifted.Uniform("uPicture"), 0);
        glUniform1i(shifted.Uniform("uPictureDepth"), 1);
        glGenBuffers(1, &pictureModelVbo);
    } else {
        // The chain of builds stops at the first failure, so some of the three may exist by now;
        // they are released together and the feature is given up as a whole.
        shifted.Release();
        depthOnly.Release();
        picture.Release();
        Engine::Log::Info(
            "RENDER: the static scene is drawn every frame: its picture's programs do not "
            "build");
        // Makes EnsureStaticTarget answer false, which sends Submit down its direct path.
        staticUnavailable = true;
    }
    // The meshes' buffers at every level; each draw's vertex arrays come from RunArrays.
    if (vertexArrays) glBindVertexArray(0);
    // The element buffer's binding belongs to the vertex array object in force. With none bound,
    // the uploads below cannot replace the index buffer of an existing one.
    for (int i = 0; i < MESH_COUNT; ++i)
        for (int level = 0; level < MeshDetail::LEVELS; ++level) {
            const PrimitiveGeometry& g = geometry[i][level];
            if (g.GetIndices().empty()) continue;  // a level the mesh does not have
            GpuMesh& m = gpu[i][level];
            glGenBuffers(1, &m.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(
                GL_ARRAY_BUFFER,
                static_cast<GLsizeiptr>(g.GetVertices().size() * sizeof(PrimitiveGeometry::Vertex)),
                g.GetVertices().data(), GL_STATIC_DRAW);
            glGenBuffers(1, &m.ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(g.GetIndices().size() * sizeof(std::uint16_t)),
                         g.GetIndices().data(), GL_STATIC_DRAW);
            // The indices are 16-bit, matching GL_UNSIGNED_SHORT in DrawRun, so a mesh can address
            // at most 65536 vertices.
            m.count = static_cast<GLsizei>(g.GetIndices().size());
        }
    // In triangle strip order: lower left, lower right, upper left, upper right. DrawBlobs draws
    // them as a strip of four.
    const float corners[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    glGenBuffers(1, &blobVbo);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    if (vertexArrays) {
        glGenVertexArrays(1, &blobVao);
        glBindVertexArray(blobVao);
        SetBlobArrays();
        glBindVertexArray(0);
    }
    gpuReady = true;
    return true;
}

// Deletes the GL objects and then lets Forget zero the names, so a second call finds nothing to
// do. Needs the context that made them to be current.
void MeshPass::Release() {
    if (gpuReady) {
        for (auto& levels : gpu)
            for (GpuMesh& m : levels) {
                if (!m.vbo) continue;
                glDeleteBuffers(1, &m.vbo);
                glDeleteBuffers(1, &m.ibo);
            }
        glDeleteBuffers(1, &blobVbo);
        glDeleteBuffers(1, &instanceVbo);
        if (pictureModelVbo) glDeleteBuffers(1, &pictureModelVbo);
        if (blobVao) glDeleteVertexArrays(1, &blobVao);
        for (const RunArray& r : runArrays) glDeleteVertexArrays(1, &r.vao);
        lit.Release();
        shadow.Release();
        shifted.Release();
        depthOnly.Release();
        picture.Release();
    }
    ReleaseStaticTarget();
    Forget();
}

// Drops the names without a GL call, for a context that is already gone: its numbers may by now
// stand for other objects in a new one. The geometry in main memory stays, so the next Submit can
// build everything again.
void MeshPass::Forget() {
    gpu = {};
    blobVao = blobVbo = instanceVbo = pictureModelVbo = 0;
    instanceBytes = pictureModelBytes = 0;
    runArrays.clear();
    // Counter-clockwise is GL's initial front face, so this matches what a new context starts
    // with.
    frontFaceMirrored = false;
    pictureAttributesOn = false;
    lit.Forget();
    shadow.Forget();
    shifted.Forget();
    depthOnly.Forget();
    picture.Forget();
    gpuReady = false;
    // A new context gets a new try, here and with the static picture's flags below.
    gpuFailed = false;
    staticFbo = staticColor = staticDepth = 0;
    staticSize = glm::ivec2(0);
    staticRule.Invalidate();
    staticUnavailable = false;
    copyFailed = copyChecked = false;
}

// The rule is invalidated along with the textures, so it cannot vouch for a picture that no longer
// exists.
void MeshPass::ReleaseStaticTarget() {
    if (staticFbo) glDeleteFramebuffers(1, &staticFbo);
    if (staticColor) glDeleteTextures(1, &staticColor);
    if (staticDepth) glDeleteTextures(1, &staticDepth);
    staticFbo = staticColor = staticDepth = 0;
    staticSize = glm::ivec2(0);
    staticRule.Invalidate();
}

// Makes the off-screen picture for this size, or answers false, and then the caller draws the
// static parts directly. A failure holds until Forget, so it is logged once and not tried on each
// frame. Another size throws the old picture away.
bool MeshPass::EnsureStaticTarget(glm::ivec2 size) {
    if (staticUnavailable) return false;
    if (staticFbo && staticSize == size) return true;
    ReleaseStaticTarget();
    const auto unavailable = [this](const char* why) {
        Engine::Log::Info("RENDER: the static scene is drawn every frame: {}", why);
        ReleaseStaticTarget();
        staticUnavailable = true;
        return false;
    };
    GLint sampleBuffers = 0;
    // GL answers for the framebuffer bound now, so the window's has to be in force when this is
    // called.
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // A single-sampled picture would lose the window's smoothed edges; a GPU that
    // multisamples draws the parts fast anyway.
    if (sampleBuffers > 0) return unavailable("the window is multisampled");
    glGenTextures(1, &staticColor);
    glBindTexture(GL_TEXTURE_2D, staticColor);
    // Storage made this way has a fixed size, which is why a resize needs new textures.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &staticDepth);
    glBindTexture(GL_TEXTURE_2D, staticDepth);
    // The static parts only hide one another, so a 16-bit depth serves.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, size.x, size.y);
    // In ES 3.0 a depth texture read without comparison has to use nearest filtering, or it counts
    // as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &staticFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, staticColor, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, staticDepth, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) return unavailable("its framebuffer is not complete");
    staticSize = size;
    // The new textures have no content yet, so the next answer of the rule must not rest on the
    // earlier picture.
    staticRule.Invalidate();
    return true;
}

// Makes the frame's draw lists without GL: sorts visible parts into solid and see-through, picks
// their levels, orders them and then numbers their instances. The numbering has to come last,
// because it records where each part stands in the sorted lists.
void MeshPass::Gather(Engine::World& world, const Engine::Camera& camera, glm::vec2 screenSize) {
    opaque.clear();
    seeThrough.clear();
    // Last frame's levels become the ones to look up, and the older list's storage is reused.
    std::swap(lastLevels, levels);
    levels.clear();
    const auto levelBefore = [this](const Engine::MeshRenderer* r) {
        // Paired with -1, the probe sorts before any real level of the same renderer, so the
        // search lands on its entry. The stored pointers are only compared, not followed, so a
        // renderer destroyed since then does no harm here.
        const auto at = std::lower_bound(lastLevels.begin(), lastLevels.end(), PartLevel{r, -1});
        return at != lastLevels.end() && at->first == r ? at->second : -1;
    };
    const glm::mat4 view = camera.GetViewMatrix();
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    world.ForEachObject([&](Engine::GameObject& object) {
        for (const auto& component : object.GetComponents()) {
            const auto* r = dynamic_cast<const Engine::MeshRenderer*>(component.get());
            if (!r || !r->IsVisible() || r->GetColor().a <= 0.f) continue;
            const glm::mat4 model = r->GetWorldMatrix();
            // The camera looks along negative z in view space, so the sign is turned to make the
            // depth grow with distance.
            const float depth = -(view * model[3]).z;
            // Parts with an alpha between 0 and 1 go to the blended list and lose their static
            // flag, because the static picture holds solid parts alone.
            const bool solid = r->GetColor().a >= 1.f;
            // A mirrored object turns its triangles round on screen.
            const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
            const int level = MeshDetail::ForPart(r->GetMesh(), model, viewProjection, screenSize,
                                                  levelBefore(r));
            // Recorded before JoinLevels raises levels to save draws, so next frame compares with
            // the level the part itself asked for.
            levels.emplace_back(r, level);
            (solid ? opaque : seeThrough)
                .push_back({r, model, depth, solid && r->IsStatic(), mirrored, level, 0});
        }
        return true;
    });
    // levelBefore searches this list by halving on the next frame, which needs it in order.
    std::sort(levels.begin(), levels.end());
    // Opaque parts by static flag, mesh and turn, so each kind is one instanced draw.
    const auto kindOf = [](const Item& i) {
        // false sorts before true, so the negated flag puts static parts first. The picture's
        // placements rely on that, as they are found by instance number.
        return std::tuple(!i.isStatic, i.renderer->GetMesh(), i.level, i.mirrored);
    };
    std::sort(opaque.begin(), opaque.end(),
              [&](const Item& a, const Item& b) { return kindOf(a) < kindOf(b); });
    JoinLevels();
    // Blending depends on order: a farther part has to be on screen before a nearer one is laid
    // over it. The order goes by the parts' origins.
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });
    // Solid parts take the first numbers and see-through ones follow, so neighbours in a list are
    // neighbours in the buffer too.
    instances.clear();
    for (std::vector<Item>* list : {&opaque, &seeThrough})
        for (Item& item : *list) {
            item.instance = static_cast<int>(instances.size());
            // The inverse transpose keeps normals at right angles to a surface under uneven
            // scaling: a scale of (2, 1, 1) multiplies a normal's x by 0.5. The shader restores
            // the length.
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
            instances.push_back(
                {item.model, normal[0], normal[1], normal[2], item.renderer->GetColor()});
        }
}

// Walks the sorted solid parts in runs of the same static flag, mesh and turn, and lets MeshDetail
// decide which levels of a run are worth a draw of their own. Runs before the instances are
// numbered.
void MeshPass::JoinLevels() {
    const auto sameKind = [](const Item& a, const Item& b) {
        return a.isStatic == b.isStatic && a.renderer->GetMesh() == b.renderer->GetMesh() &&
               a.mirrored == b.mirrored;
    };
    for (size_t begin = 0; begin < opaque.size();) {
        size_t end = begin + 1;
        while (end < opaque.size() && sameKind(opaque[begin], opaque[end])) ++end;
        const Engine::PrimitiveMesh mesh = opaque[begin].renderer->GetMesh();
        // Levels climb within a run, so equal ends mean a single level and nothing to join.
        if (MeshDetail::HasLevels(mesh) && opaque[begin].level != opaque[end - 1].level) {
            MeshDetail::PerLevel parts{}, triangles{};
            for (size_t i = begin; i < end; ++i) ++parts[opaque[i].level];
            for (int level = 0; level < MeshDetail::LEVELS; ++level)
                triangles[level] =
                    static_cast<int>(GetGeometry(mesh, level).GetIndices().size() / 3);
            const MeshDetail::PerLevel drawnAt = MeshDetail::JoinLevels(parts, triangles);
            // Levels move up only as far as the next one in use, which keeps the run in order; no
            // second sort is needed.
            for (size_t i = begin; i < end; ++i) opaque[i].level = drawnAt[opaque[i].level];
        }
        begin = end;
    }
}

// Stores where the static parts and the camera stood when the picture was made, which the shifted
// program needs to find a surface point in it. Static parts lead `opaque`, so placement n belongs
// to instance n.
void MeshPass::KeepPicturePlacement(const glm::mat4& viewProjection) {
    pictureViewProjection = viewProjection;
    pictureModels.clear();
    for (const Item& item : opaque)
        if (item.isStatic) pictureModels.push_back(item.model);
    UploadGrowing(pictureModelVbo, pictureModelBytes, pictureModels.data(),
                  pictureModels.size() * sizeof(glm::mat4), PICTURE_MODEL_BUFFER_FLOOR);
}

// Sends the instances numbered by Gather, solid and see-through together. Has to come before the
// frame's first draw, since DrawRun reads them by offset.
void MeshPass::UploadInstances() {
    UploadGrowing(instanceVbo, instanceBytes, instances.data(), instances.size() * sizeof(Instance),
                  INSTANCE_BUFFER_FLOOR);
}

// Lays one soft ellipse on the ground under each object that casts a shadow, taking an object to
// be everything below one scene root. Without a solid plane there is no ground and no blob is
// made.
void MeshPass::GatherShadows() {
    blobs.clear();
    groups.clear();
    std::optional<float> ground;
    float groundWidth = 0.f;
    for (const Item& item : opaque)
        if (item.renderer->GetMesh() == Engine::PrimitiveMesh::Plane) {
            // The first plane in the list is the ground; static parts are sorted first, so a
            // static plane is preferred to a moving one.
            ground = item.model[3].y;
            const PrimitiveGeometry& plane = GetGeometry(Engine::PrimitiveMesh::Plane);
            const glm::vec3 size =
                Engine::Bounds::OfBox(item.model, plane.GetBoundsMin(), plane.GetBoundsMax())
                    .GetSize();
            // The narrower side sets the limits, so a long, thin floor does not let wide objects
            // through.
            groundWidth = std::min(size.x, size.z);
            break;
        }
    if (!ground) return;
    const float maxSpan = groundWidth * BLOB_MAX_SPAN_SHARE;
    const float maxHeight = groundWidth * BLOB_MAX_HEIGHT_SHARE;

    for (const Item& item : opaque) {  // grouped by scene root, in the order first met
        const Engine::MeshRenderer& r = *item.renderer;
        if (!r.CastsShadows() || r.GetMesh() == Engine::PrimitiveMesh::Plane) continue;
        // Climbs to the topmost parent, so a figure built of many meshes gets one shadow rather
        // than one per mesh.
        const Engine::Transform* root = &r.GetTransform();
        while (root->GetParent()) root = root->GetParent();
        auto it = std::find_if(groups.begin(), groups.end(),
                               [root](const Group& g) { return g.root == root; });
        if (it == groups.end()) {
            // Starts as an inside-out box, so the first part's bounds replace both corners.
            groups.push_back({root, glm::vec3(1e30f), glm::vec3(-1e30f), true});
            it = groups.end() - 1;
        }
        const PrimitiveGeometry& g = GetGeometry(r.GetMesh());
        const Engine::Bounds part =
            Engine::Bounds::OfBox(item.model, g.GetBoundsMin(), g.GetBoundsMax());
        it->min = glm::min(it->min, part.GetMin());
        it->max = glm::max(it->max, part.GetMax());
        // One moving part makes the whole group moving, and its blob is then drawn anew in each
        // frame instead of going into the static picture.
        it->isStatic = it->isStatic && item.isStatic;
    }
    for (const Group& b : groups) {
        const glm::vec3 span = b.max - b.min;
        const float lift = b.min.y - *ground;
        // Leaves out groups too wide, such as walls, too high above the ground, or wholly below
        // it.
        if (span.x > maxSpan || span.z > maxSpan || lift > maxHeight || b.max.y < *ground) continue;
        // Fades with height: on a 40-unit floor the limit is 4, so an object lifted by 1 gets 0.55
        // * 0.75 = 0.41. One that dips below the ground counts as standing on it.
        const float strength = 0.55f * std::clamp(1.f - std::max(lift, 0.f) / maxHeight, 0.f, 1.f);
        // The 0.01 keeps the blob clear of the ground's surface. The radii reach beyond the
        // object, since the shade fades to nothing at its rim: a span of 1 gives 0.75 where half
        // the object is 0.5.
        blobs.push_back({{(b.min.x + b.max.x) * 0.5f, *ground + 0.01f, (b.min.z + b.max.z) * 0.5f},
                         {span.x * 0.6f + 0.15f, span.z * 0.6f + 0.15f},
                         strength,
                         b.isStatic});
    }
}

namespace {

// FNV-1a over the bytes of what is drawn.
class Fingerprint {
public:
    // Hashes the value's raw bytes, so the order of calls counts, a pointer contributes its
    // address, and 0.0 differs from -0.0. A type with padding would bring in undefined bytes; pass
    // its fields one by one, as StaticViewKey does with blobs.
    template <typename T>
    void Mix(const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    }
    std::uint64_t Get() const { return hash; }

private:
    std::uint64_t hash = 1469598103934665603ull;
};

}  // namespace

// Covers what the static parts are, as against where they stand or are seen from, which is
// StaticViewKey's share; the rule can so tell the two kinds of change apart. The background
// belongs here because the picture is cleared to it and the haze fades towards it.
std::uint64_t MeshPass::StaticContentKey(const Engine::Camera& camera, glm::vec2 screenSize) const {
    Fingerprint f;
    f.Mix(camera.GetBackgroundColor());
    f.Mix(screenSize);
    for (const Item& item : opaque) {
        if (!item.isStatic) continue;
        f.Mix(item.renderer);
        f.Mix(item.renderer->GetMesh());
        f.Mix(item.renderer->GetColor());
        f.Mix(item.mirrored);
    }
    return f.Get();
}

// Covers camera, placements, levels and static blobs. The haze range is here too: a change of it
// alters the colours although no part has moved.
std::uint64_t MeshPass::StaticViewKey(const Engine::Camera& camera) const {
    Fingerprint f;
    f.Mix(camera.GetViewProjectionMatrix());
    f.Mix(camera.GetTransform().GetPosition());
    f.Mix(camera.GetHazeRange());
    for (const Item& item : opaque)
        if (item.isStatic) {
            f.Mix(item.model);
            f.Mix(item.level);
        }
    for (const Blob& b : blobs)
        if (b.isStatic) {
            f.Mix(b.centre);
            f.Mix(b.radius);
            f.Mix(b.strength);
        }
    return f.Get();
}

// Draws `count` parts with consecutive instance numbers and the same mesh, level and turn as
// `first`. ES 3.0 has no draw call that starts at a later instance, so the start goes into the
// attribute offsets: a first instance of 12 begins 12 * sizeof(Instance) bytes in.
void MeshPass::DrawRun(const Item& first, int count, bool fromPicture, int& drawCalls) {
    const GpuMesh& m = GpuOf(first);
    SetFrontFace(first.mirrored);
    BindRunArrays(m, static_cast<size_t>(first.instance) * sizeof(Instance), fromPicture);
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, count);
    ++drawCalls;
}

// Remembers the state to save GL calls, so glFrontFace must not be changed behind its back. The
// drawing methods put it back to counter-clockwise when they are done.
void MeshPass::SetFrontFace(bool mirrored) {
    if (mirrored == frontFaceMirrored) return;
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    frontFaceMirrored = mirrored;
}

// Points the attributes at one mesh and at the instances from byte `base` on. With vertex array
// objects this is recorded once into a new one; without them it runs for each draw on the shared
// state.
void MeshPass::SetRunArrays(const GpuMesh& m, size_t base, bool fromPicture) {
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    constexpr GLsizei vertexStride = sizeof(PrimitiveGeometry::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(
        0, 3, GL_FLOAT, GL_FALSE, vertexStride,
        reinterpret_cast<const void*>(offsetof(PrimitiveGeometry::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(
        1, 3, GL_FLOAT, GL_FALSE, vertexStride,
        reinterpret_cast<const void*>(offsetof(PrimitiveGeometry::Vertex, normal)));
    if (!vertexArrays)  // the UI's may be in force
        for (GLuint a = 0; a < 2; ++a) glVertexAttribDivisor(a, 0);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    constexpr GLsizei stride = sizeof(Instance);
    // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
    for (GLuint a = 2; a < 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + column * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal0)));
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal1)));
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal2)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    // The picture's placement of each instance, for the shifted draw only. Static instances
    // come first, in the order the picture's placements were kept, so `base` finds them too.
    // A vertex array object made without them leaves them off; the shared arrays drop them
    // once the shifted draws are done.
    if (fromPicture) {
        glBindBuffer(GL_ARRAY_BUFFER, pictureModelVbo);
        // Turns the byte offset back into an instance number and that into an offset among the
        // placements: instance 3 starts at 3 * 64 = 192.
        const size_t from = base / sizeof(Instance) * sizeof(glm::mat4);
        for (GLuint column = 0; column < 4; ++column) {
            const GLuint a = PICTURE_MODEL_ATTRIBUTE + column;
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<const void*>(from + column * sizeof(glm::vec4)));
        }
        // Noted for the shared arrays alone, since a vertex array object keeps its own switches.
        if (!vertexArrays) pictureAttributesOn = true;
    } else if (pictureAttributesOn) {
        SetPictureAttributesOff();
    }
}

// The placements cover the static parts alone. Left on, these arrays could run past their buffer's
// end in a later draw with higher instance numbers.
void MeshPass::SetPictureAttributesOff() {
    for (GLuint a = PICTURE_MODEL_ATTRIBUTE; a < PICTURE_MODEL_ATTRIBUTE + 4; ++a)
        glDisableVertexAttribArray(a);
    pictureAttributesOn = false;
}

void MeshPass::SetBlobArrays() {
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    if (!vertexArrays) {  // the shared arrays may still hold a mesh's
        for (GLuint a = 1; a < 10; ++a) glDisableVertexAttribArray(a);
        if (pictureAttributesOn) SetPictureAttributesOff();
    }
}

// Finds the vertex array object made for this mesh buffer, offset and kind of draw, or makes one.
// It stores buffer names and offsets, not contents, so it stays good when new instances are
// uploaded on the next frame.
void MeshPass::BindRunArrays(const GpuMesh& m, size_t base, bool fromPicture) {
    if (!vertexArrays) {
        SetRunArrays(m, base, fromPicture);
        return;
    }
    for (const RunArray& r : runArrays)
        if (r.vbo == m.vbo && r.base == base && r.fromPicture == fromPicture) {
            glBindVertexArray(r.vao);
            return;
        }
    if (runArrays.size() >= MAX_RUN_ARRAYS) {
        // The scene has changed much since they were made: start again.
        for (const RunArray& r : runArrays) glDeleteVertexArrays(1, &r.vao);
        runArrays.clear();
    }
    RunArray r{m.vbo, base, fromPicture, 0};
    glGenVertexArrays(1, &r.vao);
    glBindVertexArray(r.vao);
    SetRunArrays(m, base, fromPicture);
    runArrays.push_back(r);
}

void MeshPass::BindBlobArrays() {
    if (vertexArrays)
        glBindVertexArray(blobVao);
    else
        SetBlobArrays();
}

// Draws the parts whose static flag matches, joining neighbours of one kind: three spheres of one
// level and turn, with instances 4, 5 and 6, become one draw of 3. List order is kept, which the
// see-through parts depend on.
void MeshPass::DrawItems(const std::vector<Item>& items, bool statics, bool merge, bool fromPicture,
                         int& drawCalls) {
    for (size_t i = 0; i < items.size();) {
        if (items[i].isStatic != statics) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        // The instance numbers are compared as well, because one draw reads a gapless stretch of
        // the buffer.
        while (merge && end < items.size() && items[end].isStatic == statics &&
               items[end].renderer->GetMesh() == items[i].renderer->GetMesh() &&
               items[end].level == items[i].level && items[end].mirrored == items[i].mirrored &&
               items[end].instance == items[end - 1].instance + 1)
            ++end;
        DrawRun(items[i], static_cast<int>(end - i), fromPicture, drawCalls);
        i = end;
    }
}

// Puts the picture's colours on the window by a copy, or by a full-window triangle where copying
// does not work. The triangle path leaves depth test and depth writes off, so the caller sets what
// it needs afterwards.
void MeshPass::LayPicture(glm::ivec2 size, int& drawCalls) {
    ++drawCalls;
    copiedStaticPicture = CopyPicture(size);
    if (copiedStaticPicture) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    picture.Use();
    picture.Set(pictureOrigin, ViewportOrigin());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, staticColor);
    // The vertex stage works from gl_VertexID and reads no attribute. The blob's arrays are bound
    // so that those in force are known and long enough for three vertices.
    BindBlobArrays();
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), one triangle that covers the
    // whole viewport without a seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Answers false when the copy is not allowed or has failed once in this context, and LayPicture
// then draws instead.
bool MeshPass::CopyPicture(glm::ivec2 size) {
    if (!copyAllowed || copyFailed) return false;
    // Clears errors left by earlier calls, so that the check below speaks for the copy alone.
    if (!copyChecked)
        while (glGetError() != GL_NO_ERROR) {
        }
    const glm::ivec2 origin(ViewportOrigin());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo);
    // Source and target have the same size, so pixels are copied without scaling. Only the reading
    // side was bound to the picture; the drawing side is still the window.
    glBlitFramebuffer(0, 0, size.x, size.y, origin.x, origin.y, origin.x + size.x,
                      origin.y + size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (copyChecked) return true;
    // Checked once per context: the window's colour buffer may be of a kind the picture's
    // cannot be copied into.
    copyChecked = true;
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return true;
    copyFailed = true;
    Engine::Log::Info(
        "RENDER: the static picture cannot be copied onto the window (GL error 0x{:x}); it "
        "is drawn by its program instead",
        error);
    return false;
}

// Fills the window's depth with the static parts while colour writes are off, so the picture just
// laid stays as it is. The colour mask has to come back on, or later draws would leave no trace.
void MeshPass::DrawStaticDepth(const glm::mat4& viewProjection, int& drawCalls) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    depthOnly.Use();
    depthOnly.Set(depthViewProjection, viewProjection);
    DrawItems(opaque, true, true, false, drawCalls);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetFrontFace(false);
}

// The frame may take up just a part of the window, while gl_FragCoord counts from the window's
// corner. In the off-screen picture this is (0, 0), so both places get the same spotlight.
glm::vec2 MeshPass::ViewportOrigin() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {static_cast<float>(viewport[0]), static_cast<float>(viewport[1])};
}

// Sets its whole GL state, whatever ran before, and draws either the static or the moving solid
// parts. `fromPicture` takes colours from the static picture and leaves out pixels it cannot
// answer for.
void MeshPass::DrawOpaque(bool statics, bool fromPicture, const Engine::Camera& camera,
                          glm::vec2 screenSize, int& drawCalls, GLenum depthFunc) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depthFunc);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    GlProgram& program = fromPicture ? shifted : lit;
    const LitUniforms& at = fromPicture ? shiftedAt : litAt;
    program.Use();
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    const glm::vec3 cameraPosition = camera.GetTransform().GetPosition();
    // Set even when no part matches: Submit draws the see-through parts with the lit program and
    // relies on the values from the last call.
    program.Set(at.viewProjection, viewProjection);
    program.Set(at.light, LIGHT_DIRECTION);
    program.Set(at.camera, cameraPosition);
    program.Set(at.haze, glm::vec3(camera.GetBackgroundColor()));
    program.Set(at.hazeRange, camera.GetHazeRange());
    program.Set(at.screen, screenSize);
    program.Set(at.origin, ViewportOrigin());
    if (fromPicture) {
        program.Set(shiftedViewProjection, pictureViewProjection);
        // Unit 1 is filled first so that unit 0 is the active one afterwards, as other code here
        // expects.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, staticDepth);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, staticColor);
    }
    DrawItems(opaque, statics, true, fromPicture, drawCalls);
    SetFrontFace(false);
    // The blobs and see-through parts that follow set no depth function of their own.
    glDepthFunc(GL_LEQUAL);
}

// Does not switch the depth test on; it relies on the DrawOpaque call before it, which also puts
// down the ground that the blobs darken.
void MeshPass::DrawBlobs(bool statics, const glm::mat4& viewProjection, int& drawCalls) {
    const bool any = std::any_of(blobs.begin(), blobs.end(),
                                 [statics](const Blob& b) { return b.isStatic == statics; });
    if (!any) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blobs are tested against depth but write none, so overlapping ones blend instead of cutting
    // each other off.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the blobs a little towards the viewer in depth, so that far off, where 0.01 units is
    // too little to tell apart, they do not flicker against the ground.
    glPolygonOffset(-1.f, -1.f);
    shadow.Use();
    shadow.Set(blobAt.viewProjection, viewProjection);
    BindBlobArrays();
    for (const Blob& b : blobs) {
        if (b.isStatic != statics) continue;
        shadow.Set(blobAt.centre, b.centre);
        shadow.Set(blobAt.radius, b.radius);
        shadow.Set(blobAt.strength, b.strength);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

// Shadows are gathered second because they read the sorted solid parts. Neither step calls GL.
void MeshPass::Plan(Engine::World& world, const Engine::Camera& camera, glm::vec2 screenSize) {
    Gather(world, camera, screenSize);
    GatherShadows();
}

// Draws what Plan gathered and expects the same camera and size. Solid parts go first, static
// before moving, then the see-through ones, which need the finished depth behind them. The static
// parts come from the cached picture where possible.
void MeshPass::Submit(const Engine::Camera& camera, glm::vec2 screenSize, int& drawCalls) {
    const glm::vec4 background = camera.GetBackgroundColor();
    const auto clear = [&background] {
        // glClear obeys the depth mask, so with writes off the old depth would stay.
        glDepthMask(GL_TRUE);
        glClearColor(background.r, background.g, background.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    };
    // Reset before the early return, so the flags describe this frame even when nothing is drawn.
    usedStaticPicture = false;
    shiftedStaticPicture = false;
    copiedStaticPicture = false;
    if (!EnsureGpu()) {
        // Without programs the frame still shows the background instead of old pixels.
        clear();
        return;
    }
    UploadInstances();
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    const glm::ivec2 size(screenSize);
    const bool anyStatic =
        std::any_of(opaque.begin(), opaque.end(), [](const Item& i) { return i.isStatic; });
    // EnsureStaticTarget stands last because it may create textures, which is pointless without
    // static parts or with an empty frame.
    const bool cached =
        staticAllowed && anyStatic && size.x > 0 && size.y > 0 && EnsureStaticTarget(size);

    if (cached) {
        // Afresh makes a new picture and then lays it like an unchanged one. Shifted keeps the old
        // picture and looks its colours up for the new view.
        const StaticPictureRule::Use use =
            staticRule.Next(StaticContentKey(camera, screenSize), StaticViewKey(camera));
        if (use == StaticPictureRule::Use::Afresh) {
            GLint viewport[4];  // the frame's part of the window, restored after
            glGetIntegerv(GL_VIEWPORT, viewport);
            glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
            // The picture has its own pixel grid starting at 0, wherever the frame lies in the
            // window.
            glViewport(0, 0, size.x, size.y);
            clear();
            DrawOpaque(true, false, camera, screenSize, drawCalls);
            // Static blobs go into the picture's colours, so they are not blended a second time
            // when it is laid on the window.
            DrawBlobs(true, viewProjection, drawCalls);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            // Has to go with the redraw: pixels from one moment and placements from another would
            // send the shifted draw to the wrong texels.
            KeepPicturePlacement(viewProjection);
            ++staticRedraws;
        } else if (use == StaticPictureRule::Use::Shifted) {
            ++staticShifts;
        }
        if (use == StaticPictureRule::Use::Shifted) {
            // The static parts as they stand now, their colours from the picture, then lit
            // where it had none for them (only there is their depth still nearer).
            clear();
            DrawOpaque(true, true, camera, screenSize, drawCalls);
            // Both textures are unbound after use (the colour one below), so they are not readable
            // while a later redraw renders into them.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
            // Where the first pass took a colour, it also wrote the depth. The same vertex
            // position gives an equal depth now, which GL_LESS turns down, so the lighting runs
            // just for the gaps.
            DrawOpaque(true, false, camera, screenSize, drawCalls, GL_LESS);
        } else {
            // The picture as it is over the frame, then the static parts' depth alone, so
            // moving parts still pass behind.
            LayPicture(size, drawCalls);
            // LayPicture may have switched depth writes off, and the clear below would then skip
            // the depth.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            DrawStaticDepth(viewProjection, drawCalls);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        usedStaticPicture = true;
        shiftedStaticPicture = use == StaticPictureRule::Use::Shifted;
    } else {
        clear();
        DrawOpaque(true, false, camera, screenSize, drawCalls);
        DrawBlobs(true, viewProjection, drawCalls);
    }
    // Coming after the static parts, moving ones hidden behind them fail the depth test and are
    // not shaded.
    DrawOpaque(false, false, camera, screenSize, drawCalls);
    DrawBlobs(false, viewProjection, drawCalls);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through parts are hidden by solid ones in front but write no depth, so they do not block
    // one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    // Its uniforms still hold this frame's values from the DrawOpaque call for the moving parts.
    lit.Use();
    // Far to near; neighbours of one kind still go in one draw.
    DrawItems(seeThrough, false, true, false, drawCalls);

    // From here on the state is put back for whatever draws next: no vertex array bound, depth
    // writes on, usual front face, culling and depth test off. Blending stays on.
    if (vertexArrays) glBindVertexArray(0);
    if (pictureAttributesOn) SetPictureAttributesOff();  // only without vertex array objects
    glDepthMask(GL_TRUE);
    SetFrontFace(false);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

std::uint64_t MeshPass::GetPlanKey(const Engine::Camera& camera) const {
    Fingerprint f;
    f.Mix(camera.GetViewProjectionMatrix());
    f.Mix(camera.GetBackgroundColor());
    f.Mix(camera.GetHazeRange());
    for (const std::vector<Item>* list : {&opaque, &seeThrough})
        for (const Item& item : *list) {
            f.Mix(item.renderer);
            f.Mix(item.renderer->GetMesh());
            f.Mix(item.renderer->GetColor());
            f.Mix(item.level);
        }
    return f.Get();
}

}  // namespace Platform
