// The scene pass: gathering mesh renderers, the lit shader, ground blobs.
#include "platform/desktop/MeshPass.h"

#include "engine/Bounds.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>

namespace Engine {
namespace {

constexpr const char* LIT_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Half-Lambert key light, sky/ground ambient, a soft highlight, a cool rim, haze towards
// the background colour with distance and a gentle spotlight on the middle of the screen.
constexpr const char* LIT_FRAGMENT = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uCameraPosition;
uniform vec3 uHazeColor;
uniform vec2 uHazeRange;
uniform vec2 uScreen;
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
    vec3 c = uColor.rgb * light + vec3(highlight) + rim * vec3(0.75, 0.8, 1.0);
    float haze = clamp((length(vWorld - uCameraPosition) - uHazeRange.x) / (uHazeRange.y - uHazeRange.x), 0.0, 1.0);
    c = mix(c, uHazeColor, haze * 0.5);
    // A soft spotlight on the middle of the picture: the walls fade darker to the edges.
    vec2 q = (gl_FragCoord.xy / uScreen - vec2(0.5, 0.55)) * vec2(1.3, 1.0);
    c *= mix(0.8, 1.08, 1.0 - clamp(length(q) * 1.4, 0.0, 1.0));
    fragColor = vec4(c * uColor.a, uColor.a);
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
constexpr glm::vec2 HAZE_RANGE{10.f, 40.f};
// Groups wider than this, or lifted higher above the ground, cast no blob (walls, floors).
constexpr float BLOB_MAX_SPAN = 8.f;
constexpr float BLOB_MAX_HEIGHT = 4.f;

}  // namespace

MeshPass::MeshPass() {
    for (int i = 0; i < MESH_COUNT; ++i)
        geometry[i] = PrimitiveGeometry::Make(static_cast<PrimitiveMesh>(i));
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
    for (int i = 0; i < MESH_COUNT; ++i) {
        const PrimitiveGeometry& g = geometry[i];
        GpuMesh& m = gpu[i];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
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
        constexpr GLsizei stride = sizeof(PrimitiveGeometry::Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(
            0, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offsetof(PrimitiveGeometry::Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(
            1, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offsetof(PrimitiveGeometry::Vertex, normal)));
        m.count = static_cast<GLsizei>(g.GetIndices().size());
    }
    const float corners[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    glGenVertexArrays(1, &blobVao);
    glBindVertexArray(blobVao);
    glGenBuffers(1, &blobVbo);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    gpuReady = true;
    return true;
}

void MeshPass::Release() {
    if (gpuReady) {
        for (GpuMesh& m : gpu) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
        glDeleteBuffers(1, &blobVbo);
        glDeleteVertexArrays(1, &blobVao);
        lit.Release();
        shadow.Release();
    }
    Forget();
}

void MeshPass::Forget() {
    gpu = {};
    blobVao = blobVbo = 0;
    lit.Forget();
    shadow.Forget();
    gpuReady = false;
    gpuFailed = false;
}

void MeshPass::Gather(World& world, const Camera& camera) {
    opaque.clear();
    seeThrough.clear();
    const glm::mat4 view = camera.GetViewMatrix();
    std::vector<MeshRenderer*> found;
    world.VisitObjects([&](GameObject& object) {
        found.clear();
        object.GetComponents(found);
        for (const MeshRenderer* r : found) {
            if (!r->IsVisible() || r->GetColor().a <= 0.f) continue;
            const glm::mat4 model = r->GetWorldMatrix();
            const float depth = -(view * model[3]).z;
            (r->GetColor().a < 1.f ? seeThrough : opaque).push_back({r, model, depth});
        }
        return true;
    });
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

void MeshPass::GatherShadows() {
    blobs.clear();
    std::optional<float> ground;
    for (const Item& item : opaque)
        if (item.renderer->GetMesh() == PrimitiveMesh::Plane) {
            ground = item.model[3].y;
            break;
        }
    if (!ground) return;

    struct Box {
        glm::vec3 min{1e30f};
        glm::vec3 max{-1e30f};
    };
    std::map<const Transform*, Box> groups;  // by scene root
    std::vector<const Transform*> order;
    for (const Item& item : opaque) {
        const MeshRenderer& r = *item.renderer;
        if (!r.CastsShadows() || r.GetMesh() == PrimitiveMesh::Plane) continue;
        const Transform* root = &r.GetTransform();
        while (root->GetParent()) root = root->GetParent();
        auto [it, added] = groups.try_emplace(root);
        if (added) order.push_back(root);
        const PrimitiveGeometry& g = GetGeometry(r.GetMesh());
        const Bounds part = Bounds::OfBox(item.model, g.GetBoundsMin(), g.GetBoundsMax());
        it->second.min = glm::min(it->second.min, part.GetMin());
        it->second.max = glm::max(it->second.max, part.GetMax());
    }
    for (const Transform* root : order) {
        const Box& b = groups[root];
        const glm::vec3 span = b.max - b.min;
        const float lift = b.min.y - *ground;
        if (span.x > BLOB_MAX_SPAN || span.z > BLOB_MAX_SPAN || lift > BLOB_MAX_HEIGHT ||
            b.max.y < *ground)
            continue;
        const float strength =
            0.55f * std::clamp(1.f - std::max(lift, 0.f) / BLOB_MAX_HEIGHT, 0.f, 1.f);
        blobs.push_back({{(b.min.x + b.max.x) * 0.5f, *ground + 0.01f, (b.min.z + b.max.z) * 0.5f},
                         {span.x * 0.6f + 0.15f, span.z * 0.6f + 0.15f},
                         strength});
    }
}

void MeshPass::DrawItem(const Item& item, int& drawCalls) {
    const GpuMesh& m = gpu[static_cast<size_t>(item.renderer->GetMesh())];
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    // A mirrored object turns its triangles round on screen.
    glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.f ? GL_CW : GL_CCW);
    glUniformMatrix4fv(lit.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(lit.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(lit.Uniform("uColor"), 1, glm::value_ptr(item.renderer->GetColor()));
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls;
}

void MeshPass::Draw(World& world, const Camera& camera, glm::vec2 screenSize, int& drawCalls) {
    if (!EnsureGpu()) return;
    Gather(world, camera);
    GatherShadows();
    const glm::mat4 viewProjection = camera.GetViewProjectionMatrix();
    const glm::vec3 cameraPosition = camera.GetTransform().GetPosition();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    lit.Use();
    glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(lit.Uniform("uLightDirection"), 1, glm::value_ptr(LIGHT_DIRECTION));
    glUniform3fv(lit.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(lit.Uniform("uHazeColor"), 1,
                 glm::value_ptr(glm::vec3(camera.GetBackgroundColor())));
    glUniform2fv(lit.Uniform("uHazeRange"), 1, glm::value_ptr(HAZE_RANGE));
    glUniform2fv(lit.Uniform("uScreen"), 1, glm::value_ptr(screenSize));
    for (const Item& item : opaque) DrawItem(item, drawCalls);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glFrontFace(GL_CCW);
    if (!blobs.empty()) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.f, -1.f);
        shadow.Use();
        glUniformMatrix4fv(shadow.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glBindVertexArray(blobVao);
        for (const Blob& b : blobs) {
            glUniform3fv(shadow.Uniform("uCentre"), 1, glm::value_ptr(b.centre));
            glUniform2fv(shadow.Uniform("uRadius"), 1, glm::value_ptr(b.radius));
            glUniform1f(shadow.Uniform("uStrength"), b.strength);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            ++drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        lit.Use();
    }
    for (const Item& item : seeThrough) DrawItem(item, drawCalls);

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace Engine
