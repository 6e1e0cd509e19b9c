// Draws the scene's mesh renderers through a camera: lit, coloured primitive meshes with
// soft shading and a little distance haze, a soft shadow blob on the ground under each
// group of objects, then the see-through meshes far to near. The geometry is made on the
// CPU once and kept, so the GL objects can be made again after a context loss. Needs the
// GL context current; main thread only.
#pragma once

#include "engine/PrimitiveMesh.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/PrimitiveGeometry.h"

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <vector>

namespace Engine {

class Camera;
class MeshRenderer;
class World;

class MeshPass {
public:
    static constexpr int MESH_COUNT = 8;  // the enumerators of PrimitiveMesh

    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Draws every visible mesh renderer of `world` as `camera` sees it into the bound
    // framebuffer (already cleared) of `screenSize` pixels and adds the draw calls it made to
    // `drawCalls`. Makes its GL objects on first use; when they cannot be made (logged once) it
    // draws nothing.
    void Draw(World& world, const Camera& camera, glm::vec2 screenSize, int& drawCalls);

    // Deletes the GL objects (the context must be current); the next Draw makes them again.
    void Release();
    // Forgets the GL objects without deleting them: their context is gone.
    void Forget();

    const PrimitiveGeometry& GetGeometry(PrimitiveMesh mesh) const {
        return geometry[static_cast<size_t>(mesh)];
    }

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei count = 0;
    };
    struct Item {
        const MeshRenderer* renderer;
        glm::mat4 model;
        float depth;  // along the camera's view, for sorting see-through meshes
    };
    struct Blob {
        glm::vec3 centre;
        glm::vec2 radius;
        float strength;
    };

    bool EnsureGpu();
    void Gather(World& world, const Camera& camera);
    void GatherShadows();
    void DrawItem(const Item& item, int& drawCalls);

    std::array<PrimitiveGeometry, MESH_COUNT> geometry;
    std::array<GpuMesh, MESH_COUNT> gpu{};
    GlProgram lit;
    GlProgram shadow;
    GLuint blobVao = 0;
    GLuint blobVbo = 0;
    bool gpuReady = false;
    bool gpuFailed = false;

    std::vector<Item> opaque;
    std::vector<Item> seeThrough;
    std::vector<Blob> blobs;
};

}  // namespace Engine
