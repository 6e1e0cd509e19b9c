// Draws the scene's mesh renderers through a camera: lit, coloured primitive meshes with
// soft shading and a little distance haze, a soft shadow blob on the ground under each
// group of objects, then the see-through meshes far to near. Round meshes are cut as finely
// as their size on screen needs (MeshDetail). The static opaque parts (and their blobs) are
// lit once into a picture, which later frames copy onto the window (a framebuffer blit;
// drawn by a program where the copy fails) before the static parts' depth alone (no
// shading); while the camera or the parts move, the static parts are drawn
// instead with their colours fetched from the picture where each surface point stood (the
// picture shifted to the view of now), and the picture is drawn afresh when
// StaticPictureRule says so. Where that cannot be had (a multisampled window, an incomplete
// framebuffer) they are drawn lit every frame, said once in the log. The geometry is made
// on the CPU once and kept, so the GL objects can be made again after a context loss.
// Nothing is allocated in a steady frame. Needs the GL context current; main thread only.
#pragma once

#include "engine/PrimitiveMesh.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/MeshDetail.h"
#include "platform/desktop/PrimitiveGeometry.h"
#include "platform/desktop/StaticPictureRule.h"

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <utility>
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
        Plan(world, camera, screenSize);
        Submit(camera, screenSize, drawCalls);
    }
    // The two halves of Draw: what to draw (no GL), each round part cut as finely as its
    // size on a frame of `screenSize` pixels needs (MeshDetail), then the GL calls for it.
    void Plan(Engine::World& world, const Engine::Camera& camera, glm::vec2 screenSize);
    void Submit(const Engine::Camera& camera, glm::vec2 screenSize, int& drawCalls);
    // Opaque and see-through parts, and ground blobs, found by the last Plan.
    size_t GetPlannedParts() const { return opaque.size() + seeThrough.size(); }
    size_t GetPlannedBlobs() const { return blobs.size(); }
    // A hash of what the last Plan found, leaving the parts' motion out: which parts, their
    // meshes, detail levels and colours, and the camera's view, background and haze (for a
    // picture that stands still while the parts only move).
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
    // Whether the picture, where it shows the view of now, is copied onto the window
    // (glBlitFramebuffer, on by default: a software renderer copies it row by row, four
    // times faster than drawing it) or drawn by its program, as where the copy failed.
    void SetPictureCopyAllowed(bool allowed) { copyAllowed = allowed; }
    // Whether the last frame that showed the picture as drawn copied it.
    bool CopiedStaticPicture() const { return copiedStaticPicture; }
    // Times the static picture was drawn afresh, and frames that showed it shifted to a view
    // it was not drawn for (StaticPictureRule); whether the last frame showed it, and
    // shifted.
    int GetStaticRedraws() const { return staticRedraws; }
    int GetStaticShifts() const { return staticShifts; }
    bool UsedStaticPicture() const { return usedStaticPicture; }
    bool ShiftedStaticPicture() const { return shiftedStaticPicture; }

    // Deletes the GL objects (the context must be current); the next Draw makes them again.
    void Release();
    // Forgets the GL objects without deleting them: their context is gone.
    void Forget();

    // The mesh at a MeshDetail level (meshes without levels have only level 0); by default
    // the finest, which bounds every level.
    const PrimitiveGeometry& GetGeometry(Engine::PrimitiveMesh mesh,
                                         int level = MeshDetail::FINEST) const {
        return geometry[static_cast<size_t>(mesh)][LevelOf(mesh, level)];
    }
    // The triangles the last Plan's opaque and see-through parts draw.
    size_t GetPlannedTriangles() const;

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
        int level;     // the mesh's MeshDetail level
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
    void Gather(Engine::World& world, const Engine::Camera& camera, glm::vec2 screenSize);
    // Lets each kind's parts of nearly the same detail share the finer level's draw.
    void JoinLevels();
    void GatherShadows();
    // What the static picture shows (its parts, the background, the size), and how they are
    // seen (camera, placements, shadows).
    std::uint64_t StaticContentKey(const Engine::Camera& camera, glm::vec2 screenSize) const;
    std::uint64_t StaticViewKey(const Engine::Camera& camera) const;
    // Keeps the camera and the static parts' placements the picture was just drawn with.
    void KeepPicturePlacement(const glm::mat4& viewProjection);
    void DrawStaticDepth(const glm::mat4& viewProjection, int& drawCalls);
    // The picture over the frame's viewport as it was drawn: copied where the driver can,
    // else drawn by its program.
    void LayPicture(glm::ivec2 size, int& drawCalls);
    bool CopyPicture(glm::ivec2 size);
    bool EnsureStaticTarget(glm::ivec2 size);
    void ReleaseStaticTarget();
    // The lower left corner of the current GL viewport: where the scene's frame starts in
    // the window, for the shaders that read window coordinates.
    static glm::vec2 ViewportOrigin();
    // The opaque parts with this static flag, lit, or (fromPicture) the static ones with
    // their colours from the picture where it has them; only pixels passing `depthFunc`.
    void DrawOpaque(bool statics, bool fromPicture, const Engine::Camera& camera,
                    glm::vec2 screenSize, int& drawCalls, GLenum depthFunc = GL_LEQUAL);
    void DrawBlobs(bool statics, const glm::mat4& viewProjection, int& drawCalls);
    void UploadInstances();
    // The items of `items` with this static flag, neighbours of one kind in one draw.
    void DrawItems(const std::vector<Item>& items, bool statics, bool merge, bool fromPicture,
                   int& drawCalls);
    void DrawRun(const Item& first, int count, bool fromPicture, int& drawCalls);
    // The vertex arrays of one draw: the mesh's vertices, the instances from byte `base` of
    // the instance buffer and (fromPicture) their placements in the picture; with vertex
    // array objects one is kept for each mesh at its level, base and fromPicture.
    void BindRunArrays(const GpuMesh& mesh, size_t base, bool fromPicture);
    void SetRunArrays(const GpuMesh& mesh, size_t base, bool fromPicture);
    // The ground blobs' corners (also bound for the picture's draw, which reads none).
    void BindBlobArrays();
    void SetBlobArrays();
    void SetFrontFace(bool mirrored);
    // Turns the picture's placements (attributes 10 to 13) off in the shared vertex arrays.
    void SetPictureAttributesOff();

    static size_t LevelOf(Engine::PrimitiveMesh mesh, int level) {
        return MeshDetail::HasLevels(mesh) ? static_cast<size_t>(level) : 0;
    }
    const GpuMesh& GpuOf(const Item& item) const;

    // Every mesh at every level (only level 0 for meshes without levels).
    std::array<std::array<PrimitiveGeometry, MeshDetail::LEVELS>, MESH_COUNT> geometry;
    std::array<std::array<GpuMesh, MeshDetail::LEVELS>, MESH_COUNT> gpu{};
    GlProgram lit;
    GlProgram shadow;
    GlProgram shifted;    // the static parts coloured from the picture, for a moved view
    GlProgram depthOnly;  // the static parts' depth, under the picture as drawn
    GlProgram picture;    // the static picture over the window, as drawn
    GLint depthViewProjection = -1;
    GLint pictureOrigin = -1;
    struct LitUniforms {
        GLint viewProjection, light, camera, haze, hazeRange, screen, origin;
    };
    LitUniforms litAt{};
    LitUniforms shiftedAt{};
    GLint shiftedViewProjection = -1;
    struct BlobUniforms {
        GLint viewProjection, centre, radius, strength;
    } blobAt{};
    // Vertex array objects kept for the draws of recent frames, at most MAX_RUN_ARRAYS.
    struct RunArray {
        GLuint vbo;  // the mesh's at its level
        size_t base;
        bool fromPicture;  // with the picture's placements (attributes 10 to 13)
        GLuint vao;
    };
    static constexpr size_t MAX_RUN_ARRAYS = 128;
    std::vector<RunArray> runArrays;
    bool vertexArrays = true;
    bool frontFaceMirrored = false;  // the front face in force: GL_CW when mirrored
    // Without vertex array objects: whether the shared vertex arrays have the picture's
    // placements on (a shifted draw was the last to set them).
    bool pictureAttributesOn = false;
    GLuint blobVao = 0;
    GLuint blobVbo = 0;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;
    bool gpuReady = false;
    bool gpuFailed = false;

    // The static picture: colour and depth of the static parts, and the camera and
    // placements they were drawn with.
    GLuint staticFbo = 0;
    GLuint staticColor = 0;
    GLuint staticDepth = 0;
    glm::ivec2 staticSize{0};
    StaticPictureRule staticRule;
    glm::mat4 pictureViewProjection{1.f};
    std::vector<glm::mat4> pictureModels;
    GLuint pictureModelVbo = 0;
    size_t pictureModelBytes = 0;
    bool staticAllowed = true;
    bool staticUnavailable = false;  // decided once per context, logged once
    bool copyAllowed = true;
    bool copyFailed = false;  // the copy raised a GL error once in this context (logged)
    bool copyChecked = false;
    bool copiedStaticPicture = false;
    int staticRedraws = 0;
    int staticShifts = 0;
    bool usedStaticPicture = false;
    bool shiftedStaticPicture = false;

    std::vector<Item> opaque;
    std::vector<Item> seeThrough;
    // Each part's own level (before levels join) in the last frame and in this one, by
    // renderer, sorted for lookup: the detail rule's memory.
    using PartLevel = std::pair<const Engine::MeshRenderer*, int>;
    std::vector<PartLevel> lastLevels;
    std::vector<PartLevel> levels;
    std::vector<Blob> blobs;
    std::vector<Group> groups;
    std::vector<Instance> instances;
};

}  // namespace Platform
