// The built-in meshes a MeshRenderer can draw. The renderer makes their geometry; the
// sizes below are what scenes are laid out with, so they are part of the contract.
#pragma once

#include <glm/vec3.hpp>

namespace Engine {

// All are centred on the object's origin unless said otherwise; +Y is up.
enum class PrimitiveMesh {
    Cube,      // 1 x 1 x 1
    Sphere,    // diameter 1
    Capsule,   // height 2 along Y, radius 0.5
    Cylinder,  // height 2 along Y, diameter 1
    Plane,     // 10 x 10 in the XZ plane, facing +Y
    Quad,      // 1 x 1 in the XY plane, facing -Z (towards a camera looking along +Z)
    Cone,      // height 1 along Y (base at -0.5, tip at +0.5), base diameter 1
    Torus,     // in the XZ plane, ring radius 0.5, tube radius 0.125
};

// The enumerator's name ("Cube"), for log lines and debug views; "Unknown" out of range.
constexpr const char* ToString(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return "Cube";
        case PrimitiveMesh::Sphere:
            return "Sphere";
        case PrimitiveMesh::Capsule:
            return "Capsule";
        case PrimitiveMesh::Cylinder:
            return "Cylinder";
        case PrimitiveMesh::Plane:
            return "Plane";
        case PrimitiveMesh::Quad:
            return "Quad";
        case PrimitiveMesh::Cone:
            return "Cone";
        case PrimitiveMesh::Torus:
            return "Torus";
    }
    return "Unknown";
}

// Half the mesh's size along its own axes (the sizes above): its box is -half..half.
constexpr glm::vec3 HalfExtents(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Cylinder:
            return {0.5f, 1.f, 0.5f};
        case PrimitiveMesh::Plane:
            return {5.f, 0.f, 5.f};
        case PrimitiveMesh::Quad:
            return {0.5f, 0.5f, 0.f};
        case PrimitiveMesh::Torus:
            return {0.625f, 0.125f, 0.625f};
        case PrimitiveMesh::Cube:
        case PrimitiveMesh::Sphere:
        case PrimitiveMesh::Cone:
            break;
    }
    return glm::vec3(0.5f);
}

}  // namespace Engine
