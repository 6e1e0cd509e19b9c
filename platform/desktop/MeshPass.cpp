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
#include <tuple>

namespace Platform {
namespace {

constexpr const char* LIT_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;         // per instance; locations 2 to 5
layout(location = 6) in mat3 aNormalMatrix;  // per instance; locations 6 to 8
layout(location = 9) in vec4 aColor;         // per instance
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
invariant gl_Position;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Half-Lambert key light, sky/ground ambient, a soft highlight, a cool rim, haze towards
// the background colour with distance and a gentle spotlight on the middle of the screen.
constexpr const char* LIT_FRAGMENT = R"(#version 300 es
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
void main() {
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
    fragColor = vec4(c * vColor.a, vColor.a);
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

constexpr const char* PICTURE_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
uniform vec2 uOrigin;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy - uOrigin), 0);
}
)";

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

const glm::vec3 LIGHT_DIRECTION = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.55f));
// Groups wider than this share of the ground's width, or lifted higher above it than
// this share, cast no blob (walls, floors): on the gym's 40-unit floor 8 and 4 units, and
// as much more as the ground grows.
constexpr float BLOB_MAX_SPAN_SHARE = 0.2f;
constexpr float BLOB_MAX_HEIGHT_SHARE = 0.1f;
// The instance buffer's smallest store (about 140 instances), so the first frames of a
// scene do not reallocate it mesh by mesh.
constexpr size_t INSTANCE_BUFFER_FLOOR = size_t{16} * 1024;

}  // namespace

MeshPass::MeshPass() {
    for (int i = 0; i < MESH_COUNT; ++i)
        geometry[i] = PrimitiveGeometry::Make(static_cast<Engine::PrimitiveMesh>(i));
}

MeshPass::~MeshPass() {
    Release();
}

bool MeshPass::EnsureGpu() {
    if (gpuReady) return true;
    if (gpuFailed) return false;
    if (!lit.Build("scene meshes", LIT_VERTEX, LIT_FRAGMENT) ||
        !shadow.Build("ground shadows", BLOB_VERTEX, BLOB_FRAGMENT)) {
        gpuFailed = true;  // logged by the program
        return false;
    }
    runArrays.reserve(MAX_RUN_ARRAYS);
    litAt = {lit.Uniform("uViewProjection"), lit.Uniform("uLightDirection"),
             lit.Uniform("uCameraPosition"), lit.Uniform("uHazeColor"),
             lit.Uniform("uHazeRange"),      lit.Uniform("uScreen"),
             lit.Uniform("uOrigin")};
    glGenBuffers(1, &instanceVbo);
    instanceBytes = 0;
    blobAt = {shadow.Uniform("uViewProjection"), shadow.Uniform("uCentre"),
              shadow.Uniform("uRadius"), shadow.Uniform("uStrength")};
    // The static picture's programs: without them the static parts are drawn every frame.
    if (depthOnly.Build("static depth", DEPTH_VERTEX, DEPTH_FRAGMENT) &&
        picture.Build("static picture", PICTURE_VERTEX, PICTURE_FRAGMENT)) {
        depthViewProjection = depthOnly.Uniform("uViewProjection");
        picture.Use();
        glUniform1i(picture.Uniform("uPicture"), 0);
        pictureOrigin = picture.Uniform("uOrigin");
    } else {
        depthOnly.Release();
        picture.Release();
        Engine::Log::Info(
            "RENDER: the static scene is drawn every frame: its picture's programs do not "
            "build");
        staticUnavailable = true;
    }
    // The meshes' buffers; each draw's vertex arrays come from RunArrays.
    if (vertexArrays) glBindVertexArray(0);
    for (int i = 0; i < MESH_COUNT; ++i) {
        const PrimitiveGeometry& g = geometry[i];
        GpuMesh& m = gpu[i];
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
        m.count = static_cast<GLsizei>(g.GetIndices().size());
    }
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

void MeshPass::Release() {
    if (gpuReady) {
        for (GpuMesh& m : gpu) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &blobVbo);
        glDeleteBuffers(1, &instanceVbo);
        if (blobVao) glDeleteVertexArrays(1, &blobVao);
        for (const RunArray& r : runArrays) glDeleteVertexArrays(1, &r.vao);
        lit.Release();
        shadow.Release();
        depthOnly.Release();
        picture.Release();
    }
    ReleaseStaticTarget();
    Forget();
}

void MeshPass::Forget() {
    gpu = {};
    blobVao = blobVbo = instanceVbo = 0;
    instanceBytes = 0;
    runArrays.clear();
    frontFaceMirrored = false;
    lit.Forget();
    shadow.Forget();
    depthOnly.Forget();
    picture.Forget();
    gpuReady = false;
    gpuFailed = false;
    staticFbo = staticColor = staticDepth = 0;
    staticSize = glm::ivec2(0);
    staticValid = false;
    staticUnavailable = false;
}

void MeshPass::ReleaseStaticTarget() {
    if (staticFbo) glDeleteFramebuffers(1, &staticFbo);
    if (staticColor) glDeleteTextures(1, &staticColor);
    if (staticDepth) glDeleteRenderbuffers(1, &staticDepth);
    staticFbo = staticColor = staticDepth = 0;
    staticSize = glm::ivec2(0);
    staticValid = false;
}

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
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // A single-sampled picture would lose the window's smoothed edges; a GPU that
    // multisamples draws the parts fast anyway.
    if (sampleBuffers > 0) return unavailable("the window is multisampled");
    glGenTextures(1, &staticColor);
    glBindTexture(GL_TEXTURE_2D, staticColor);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &staticDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, staticDepth);
    // The static parts only hide one another, so a 16-bit depth serves.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, size.x, size.y);
    glGenFramebuffers(1, &staticFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, staticColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, staticDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) return unavailable("its framebuffer is not complete");
    staticSize = size;
    staticValid = false;
    return true;
}

void MeshPass::Gather(Engine::World& world, const Engine::Camera& camera) {
    opaque.clear();
    seeThrough.clear();
    const glm::mat4 view = camera.GetViewMatrix();
    world.ForEachObject([&](Engine::GameObject& object) {
        for (const auto& component : object.GetComponents()) {
            const auto* r = dynamic_cast<const Engine::MeshRenderer*>(component.get());
            if (!r || !r->IsVisible() || r->GetColor().a <= 0.f) continue;
            const glm::mat4 model = r->GetWorldMatrix();
            const float depth = -(view * model[3]).z;
            const bool solid = r->GetColor().a >= 1.f;
            // A mirrored object turns its triangles round on screen.
            const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
            (solid ? opaque : seeThrough)
                .push_back({r, model, depth, solid && r->IsStatic(), mirrored, 0});
        }
        return true;
    });
    // Opaque parts by static flag, mesh and turn, so each kind is one instanced draw.
    const auto kindOf = [](const Item& i) {
        return std::tuple(!i.isStatic, i.renderer->GetMesh(), i.mirrored);
    };
    std::sort(opaque.begin(), opaque.end(),
              [&](const Item& a, const Item& b) { return kindOf(a) < kindOf(b); });
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });
    instances.clear();
    for (std::vector<Item>* list : {&opaque, &seeThrough})
        for (Item& item : *list) {
            item.instance = static_cast<int>(instances.size());
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
            instances.push_back(
                {item.model, normal[0], normal[1], normal[2], item.renderer->GetColor()});
        }
}

void MeshPass::UploadInstances() {
    UploadGrowing(instanceVbo, instanceBytes, instances.data(), instances.size() * sizeof(Instance),
                  INSTANCE_BUFFER_FLOOR);
}

void MeshPass::GatherShadows() {
    blobs.clear();
    groups.clear();
    std::optional<float> ground;
    float groundWidth = 0.f;
    for (const Item& item : opaque)
        if (item.renderer->GetMesh() == Engine::PrimitiveMesh::Plane) {
            ground = item.model[3].y;
            const PrimitiveGeometry& plane = GetGeometry(Engine::PrimitiveMesh::Plane);
            const glm::vec3 size =
                Engine::Bounds::OfBox(item.model, plane.GetBoundsMin(), plane.GetBoundsMax())
                    .GetSize();
            groundWidth = std::min(size.x, size.z);
            break;
        }
    if (!ground) return;
    const float maxSpan = groundWidth * BLOB_MAX_SPAN_SHARE;
    const float maxHeight = groundWidth * BLOB_MAX_HEIGHT_SHARE;

    for (const Item& item : opaque) {  // grouped by scene root, in the order first met
        const Engine::MeshRenderer& r = *item.renderer;
        if (!r.CastsShadows() || r.GetMesh() == Engine::PrimitiveMesh::Plane) continue;
        const Engine::Transform* root = &r.GetTransform();
        while (root->GetParent()) root = root->GetParent();
        auto it = std::find_if(groups.begin(), groups.end(),
                               [root](const Group& g) { return g.root == root; });
        if (it == groups.end()) {
            groups.push_back({root, glm::vec3(1e30f), glm::vec3(-1e30f), true});
            it = groups.end() - 1;
        }
        const PrimitiveGeometry& g = GetGeometry(r.GetMesh());
        const Engine::Bounds part =
            Engine::Bounds::OfBox(item.model, g.GetBoundsMin(), g.GetBoundsMax());
        it->min = glm::min(it->min, part.GetMin());
        it->max = glm::max(it->max, part.GetMax());
        it->isStatic = it->isStatic && item.isStatic;
    }
    for (const Group& b : groups) {
        const glm::vec3 span = b.max - b.min;
        const float lift = b.min.y - *ground;
        if (span.x > maxSpan || span.z > maxSpan || lift > maxHeight || b.max.y < *ground) continue;
        const float strength = 0.55f * std::clamp(1.f - std::max(lift, 0.f) / maxHeight, 0.f, 1.f);
        blobs.push_back({{(b.min.x + b.max.x) * 0.5f, *ground + 0.01f, (b.min.z + b.max.z) * 0.5f},
                         {span.x * 0.6f + 0.15f, span.z * 0.6f + 0.15f},
                         strength,
                         b.isStatic});
    }
}

std::uint64_t MeshPass::StaticKey(const Engine::Camera& camera, glm::vec2 screenSize) const {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes of what is drawn
    const auto mix = [&h](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    const glm::vec3 position = camera.GetTransform().GetPosition();
    const glm::vec4 background = camera.GetBackgroundColor();
    const glm::vec2 haze = camera.GetHazeRange();
    mix(&haze, sizeof haze);
    mix(&viewProjection, sizeof viewProjection);
    mix(&position, sizeof position);
    mix(&background, sizeof background);
    mix(&screenSize, sizeof screenSize);
    for (const Item& item : opaque) {
        if (!item.isStatic) continue;
        const Engine::PrimitiveMesh mesh = item.renderer->GetMesh();
        const glm::vec4 color = item.renderer->GetColor();
        mix(&mesh, sizeof mesh);
        mix(&item.model, sizeof item.model);
        mix(&color, sizeof color);
    }
    for (const Blob& b : blobs)
        if (b.isStatic) {
            mix(&b.centre, sizeof b.centre);
            mix(&b.radius, sizeof b.radius);
            mix(&b.strength, sizeof b.strength);
        }
    return h;
}

void MeshPass::DrawRun(const Item& first, int count, int& drawCalls) {
    const GpuMesh& m = gpu[static_cast<size_t>(first.renderer->GetMesh())];
    SetFrontFace(first.mirrored);
    BindRunArrays(m, static_cast<size_t>(first.instance) * sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, count);
    ++drawCalls;
}

void MeshPass::SetFrontFace(bool mirrored) {
    if (mirrored == frontFaceMirrored) return;
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    frontFaceMirrored = mirrored;
}

void MeshPass::SetRunArrays(const GpuMesh& m, size_t base) {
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
}

void MeshPass::SetBlobArrays() {
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    if (!vertexArrays)  // the shared arrays may still hold a mesh's
        for (GLuint a = 1; a < 10; ++a) glDisableVertexAttribArray(a);
}

void MeshPass::BindRunArrays(const GpuMesh& m, size_t base) {
    if (!vertexArrays) {
        SetRunArrays(m, base);
        return;
    }
    for (const RunArray& r : runArrays)
        if (r.vbo == m.vbo && r.base == base) {
            glBindVertexArray(r.vao);
            return;
        }
    if (runArrays.size() >= MAX_RUN_ARRAYS) {
        // The scene has changed much since they were made: start again.
        for (const RunArray& r : runArrays) glDeleteVertexArrays(1, &r.vao);
        runArrays.clear();
    }
    RunArray r{m.vbo, base, 0};
    glGenVertexArrays(1, &r.vao);
    glBindVertexArray(r.vao);
    SetRunArrays(m, base);
    runArrays.push_back(r);
}

void MeshPass::BindBlobArrays() {
    if (vertexArrays)
        glBindVertexArray(blobVao);
    else
        SetBlobArrays();
}

void MeshPass::DrawItems(const std::vector<Item>& items, bool statics, bool merge, int& drawCalls) {
    for (size_t i = 0; i < items.size();) {
        if (items[i].isStatic != statics) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (merge && end < items.size() && items[end].isStatic == statics &&
               items[end].renderer->GetMesh() == items[i].renderer->GetMesh() &&
               items[end].mirrored == items[i].mirrored &&
               items[end].instance == items[end - 1].instance + 1)
            ++end;
        DrawRun(items[i], static_cast<int>(end - i), drawCalls);
        i = end;
    }
}

void MeshPass::DrawStaticDepth(const glm::mat4& viewProjection, int& drawCalls) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    depthOnly.Use();
    depthOnly.Set(depthViewProjection, viewProjection);
    DrawItems(opaque, true, true, drawCalls);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetFrontFace(false);
}

glm::vec2 MeshPass::ViewportOrigin() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {static_cast<float>(viewport[0]), static_cast<float>(viewport[1])};
}

void MeshPass::DrawOpaque(bool statics, const Engine::Camera& camera, glm::vec2 screenSize,
                          int& drawCalls) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    lit.Use();
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    const glm::vec3 cameraPosition = camera.GetTransform().GetPosition();
    lit.Set(litAt.viewProjection, viewProjection);
    lit.Set(litAt.light, LIGHT_DIRECTION);
    lit.Set(litAt.camera, cameraPosition);
    lit.Set(litAt.haze, glm::vec3(camera.GetBackgroundColor()));
    lit.Set(litAt.hazeRange, camera.GetHazeRange());
    lit.Set(litAt.screen, screenSize);
    lit.Set(litAt.origin, ViewportOrigin());
    DrawItems(opaque, statics, true, drawCalls);
    SetFrontFace(false);
}

void MeshPass::DrawBlobs(bool statics, const glm::mat4& viewProjection, int& drawCalls) {
    const bool any = std::any_of(blobs.begin(), blobs.end(),
                                 [statics](const Blob& b) { return b.isStatic == statics; });
    if (!any) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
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

void MeshPass::Plan(Engine::World& world, const Engine::Camera& camera) {
    Gather(world, camera);
    GatherShadows();
}

void MeshPass::Submit(const Engine::Camera& camera, glm::vec2 screenSize, int& drawCalls) {
    const glm::vec4 background = camera.GetBackgroundColor();
    const auto clear = [&background] {
        glDepthMask(GL_TRUE);
        glClearColor(background.r, background.g, background.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    };
    usedStaticPicture = false;
    if (!EnsureGpu()) {
        clear();
        return;
    }
    UploadInstances();
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    const glm::ivec2 size(screenSize);
    const bool anyStatic =
        std::any_of(opaque.begin(), opaque.end(), [](const Item& i) { return i.isStatic; });
    const bool cached =
        staticAllowed && anyStatic && size.x > 0 && size.y > 0 && EnsureStaticTarget(size);

    if (cached) {
        const std::uint64_t key = StaticKey(camera, screenSize);
        if (!staticValid || key != staticKey) {
            GLint viewport[4];  // the frame's part of the window, restored after
            glGetIntegerv(GL_VIEWPORT, viewport);
            glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
            glViewport(0, 0, size.x, size.y);
            clear();
            DrawOpaque(true, camera, screenSize, drawCalls);
            DrawBlobs(true, viewProjection, drawCalls);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            staticKey = key;
            staticValid = true;
            ++staticRedraws;
        }
        // The picture's colours over the whole window, then the static parts' depth alone,
        // so moving parts still pass behind them.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        picture.Use();
        picture.Set(pictureOrigin, ViewportOrigin());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, staticColor);
        BindBlobArrays();
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        DrawStaticDepth(viewProjection, drawCalls);
        usedStaticPicture = true;
    } else {
        clear();
        DrawOpaque(true, camera, screenSize, drawCalls);
        DrawBlobs(true, viewProjection, drawCalls);
    }
    DrawOpaque(false, camera, screenSize, drawCalls);
    DrawBlobs(false, viewProjection, drawCalls);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    lit.Use();
    // Far to near; neighbours of one kind still go in one draw.
    DrawItems(seeThrough, false, true, drawCalls);

    if (vertexArrays) glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    SetFrontFace(false);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

std::uint64_t MeshPass::GetPlanKey(const Engine::Camera& camera) const {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    const auto mix = [&h](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    const glm::vec4 background = camera.GetBackgroundColor();
    const glm::vec2 haze = camera.GetHazeRange();
    mix(&viewProjection, sizeof viewProjection);
    mix(&background, sizeof background);
    mix(&haze, sizeof haze);
    for (const std::vector<Item>* list : {&opaque, &seeThrough})
        for (const Item& item : *list) {
            const Engine::PrimitiveMesh mesh = item.renderer->GetMesh();
            const glm::vec4 color = item.renderer->GetColor();
            mix(&item.renderer, sizeof item.renderer);
            mix(&mesh, sizeof mesh);
            mix(&color, sizeof color);
        }
    return h;
}

}  // namespace Platform
