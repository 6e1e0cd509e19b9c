// Draws the scene's mesh renderers through a camera: lit, coloured primitive meshes with
// soft shading and a little distance haze, a soft shadow blob on the ground under each
// group of objects, then the see-through meshes far to near. The static opaque parts (and
// their blobs) are lit once into a picture, which later frames lay over the window before
// the static parts' depth alone (no shading), until the static parts, the camera or the
// size change; where that cannot be had (a multisampled window, an incomplete framebuffer)
// they are drawn lit every frame, said once in the log. The geometry is made on the CPU once and
// kept, so the GL objects can be made again after a context loss. Nothing is allocated in a steady
// frame. Needs the GL context current; main thread only.
#pragma once

#include "engine/PrimitiveMesh.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/PrimitiveGeometry.h"

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {
class Camera;
class MeshRenderer;
class Transform;
class World;
}  // namespace Engine

namespace Platform {

class MeshPass {
public:
    static constexpr int MESH_COUNT = 8;  // the enumerators of PrimitiveMesh

    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Clears the default framebuffer of `screenSize` pixels to the camera's background and
    // draws every visible mesh renderer of `world` as `camera` sees it, adding the draw calls
    // it made to `drawCalls` (a copy of the static picture counts as one). Makes its GL
    // objects on first use; when they cannot be made (logged once) it only clears.
    void Draw(Engine::World& world, const Engine::Camera& camera, glm::vec2 screenSize,
              int& drawCalls) {
        Plan(world, camera);
        Submit(camera, screenSize, drawCalls);
    }
    // The two halves of Draw: what to draw (no GL), then the GL calls for it.
    void Plan(Engine::World& world, const Engine::Camera& camera);
    void Submit(const Engine::Camera& camera, glm::vec2 screenSize, int& drawCalls);
    // Opaque and see-through parts, and ground blobs, found by the last Plan.
    size_t GetPlannedParts() const { return opaque.size() + seeThrough.size(); }
    size_t GetPlannedBlobs() const { return blobs.size(); }
    // A hash of what the last Plan found, leaving the parts' motion out: which parts, their
    // meshes and colours, and the camera's view, background and haze (for a picture that
    // stands still while the parts only move).
    std::uint64_t GetPlanKey(const Engine::Camera& camera) const;
    // Compiles the programs now, so the first frame does not wait for them.
    void Prepare() { EnsureGpu(); }

    // Whether to use vertex array objects (on by default; off where the driver has none):
    // off, every draw sets its vertex attributes. Takes effect when the GL objects are made
    // next (after Release or a lost context).
    void SetVertexArrays(bool use) { vertexArrays = use; }
    // Whether the static parts may be drawn once into a picture (on by default); off, they
    // are drawn lit every frame.
    void SetStaticPictureAllowed(bool allowed) { staticAllowed = allowed; }
    // Times the static picture was drawn afresh, and whether the last frame copied it.
    int GetStaticRedraws() const { return staticRedraws; }
    bool UsedStaticPicture() const { return usedStaticPicture; }

    // Deletes the GL objects (the context must be current); the next Draw makes them again.
    void Release();
    // Forgets the GL objects without deleting them: their context is gone.
    void Forget();

    const PrimitiveGeometry& GetGeometry(Engine::PrimitiveMesh mesh) const {
        return geometry[static_cast<size_t>(mesh)];
    }

private:
    struct GpuMesh {
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei count = 0;
    };
    struct Item {
        const Engine::MeshRenderer* renderer;
        glm::mat4 model;
        float depth;  // along the camera's view, for sorting see-through meshes
        bool isStatic;
        bool mirrored;
        int instance;  // its place in the frame's instance data
    };
    // What the lit program reads per instance.
    struct Instance {
        glm::mat4 model;
        glm::vec3 normal0, normal1, normal2;  // the normal matrix's columns
        glm::vec4 color;
    };
    struct Blob {
        glm::vec3 centre;
        glm::vec2 radius;
        float strength;
        bool isStatic;
    };
    struct Group {
        const Engine::Transform* root;
        glm::vec3 min;
        glm::vec3 max;
        bool isStatic;
    };

    bool EnsureGpu();
    void Gather(Engine::World& world, const Engine::Camera& camera);
    void GatherShadows();
    // What the static picture shows: its parts, the camera and the size.
    std::uint64_t StaticKey(const Engine::Camera& camera, glm::vec2 screenSize) const;
    bool EnsureStaticTarget(glm::ivec2 size);
    void ReleaseStaticTarget();
    void DrawStaticDepth(const glm::mat4& viewProjection, int& drawCalls);
    // The lower left corner of the current GL viewport: where the scene's frame starts in
    // the window, for the shaders that read window coordinates.
    static glm::vec2 ViewportOrigin();
    void DrawOpaque(bool statics, const Engine::Camera& camera, glm::vec2 screenSize,
                    int& drawCalls);
    void DrawBlobs(bool statics, const glm::mat4& viewProjection, int& drawCalls);
    void UploadInstances();
    // The items of `items` with this static flag, neighbours of one kind in one draw.
    void DrawItems(const std::vector<Item>& items, bool statics, bool merge, int& drawCalls);
    void DrawRun(const Item& first, int count, int& drawCalls);
    // The vertex arrays of one draw: the mesh's vertices and the instances from byte `base`
    // of the instance buffer; with vertex array objects one is kept for each mesh and base.
    void BindRunArrays(const GpuMesh& mesh, size_t base);
    void SetRunArrays(const GpuMesh& mesh, size_t base);
    // The ground blobs' corners (also bound for the picture's draw, which reads none).
    void BindBlobArrays();
    void SetBlobArrays();
    void SetFrontFace(bool mirrored);

    std::array<PrimitiveGeometry, MESH_COUNT> geometry;
    std::array<GpuMesh, MESH_COUNT> gpu{};
    GlProgram lit;
    GlProgram shadow;
    GlProgram depthOnly;  // the static parts' depth
    GlProgram picture;    // the static picture over the window
    GLint depthViewProjection = -1;
    GLint pictureOrigin = -1;
    struct LitUniforms {
        GLint viewProjection, light, camera, haze, hazeRange, screen, origin;
    } litAt{};
    struct BlobUniforms {
        GLint viewProjection, centre, radius, strength;
    } blobAt{};
    // Vertex array objects kept for the draws of recent frames, at most MAX_RUN_ARRAYS.
    struct RunArray {
        GLuint vbo;  // the mesh's
        size_t base;
        GLuint vao;
    };
    static constexpr size_t MAX_RUN_ARRAYS = 64;
    std::vector<RunArray> runArrays;
    bool vertexArrays = true;
    bool frontFaceMirrored = false;  // the front face in force: GL_CW when mirrored
    GLuint blobVao = 0;
    GLuint blobVbo = 0;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;
    bool gpuReady = false;
    bool gpuFailed = false;

    // The static picture: colour and depth of the static parts.
    GLuint staticFbo = 0;
    GLuint staticColor = 0;
    GLuint staticDepth = 0;
    glm::ivec2 staticSize{0};
    bool staticValid = false;
    bool staticAllowed = true;
    bool staticUnavailable = false;  // decided once per context, logged once
    std::uint64_t staticKey = 0;
    int staticRedraws = 0;
    bool usedStaticPicture = false;

    std::vector<Item> opaque;
    std::vector<Item> seeThrough;
    std::vector<Blob> blobs;
    std::vector<Group> groups;
    std::vector<Instance> instances;
};

}  // namespace Platform
