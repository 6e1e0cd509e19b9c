// How finely a round built-in mesh (sphere, capsule, cylinder, cone, torus) is cut for the
// size it has on screen: the fewest segments around whose straight edges stay within
// SILHOUETTE_TOLERANCE pixels of the true outline, from a short list of levels, so a far or
// small part costs a few dozen triangles and a part filling the screen keeps the finest cut.
// Boxes, planes and quads have one level. Pure functions; any thread.
#pragma once

#include "engine/PrimitiveMesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>

namespace Platform {

class MeshDetail {
public:
    // Segments around the axis at each level, coarsest first; a sphere has half as many
    // rings from pole to pole. All are multiples of 4, so the outline touches the mesh's
    // bounds on both axes.
    static constexpr std::array<int, 5> SEGMENTS{8, 12, 16, 24, 32};
    static constexpr int LEVELS = static_cast<int>(SEGMENTS.size());
    static constexpr int FINEST = LEVELS - 1;
    // How far, in pixels, an edge between two segments may fall inside the round outline.
    static constexpr float SILHOUETTE_TOLERANCE = 0.5f;

    // Whether the mesh is round and so has coarser levels.
    static bool HasLevels(Engine::PrimitiveMesh mesh);
    // The coarsest level whose chord falls at most SILHOUETTE_TOLERANCE inside a circle of
    // `radiusPixels`; the finest for anything larger than the finest level serves, and for
    // a radius that is not a number.
    static int ForRadius(float radiusPixels);
    // A part drawn at a finer level goes coarser only once the coarser cut's chord falls
    // within this share of SILHOUETTE_TOLERANCE, so a part whose size wavers about the edge
    // of two levels (the lifter's breath) keeps its cut instead of switching every frame.
    static constexpr float COARSER_MARGIN = 0.75f;
    // ForRadius for a part drawn at `previous` the frame before (-1: none): finer at once
    // when its size needs it, coarser only past COARSER_MARGIN.
    static int ForRadius(float radiusPixels, int previous);
    // The level for a part of `mesh` placed by `model`, seen through `viewProjection` on a
    // frame of `screenSize` pixels, drawn at `previous` the frame before (-1: none): its
    // largest round radius, projected at its centre's distance. The finest level for a part
    // at or behind the camera's plane; 0 for meshes without levels.
    static int ForPart(Engine::PrimitiveMesh mesh, const glm::mat4& model,
                       const glm::mat4& viewProjection, glm::vec2 screenSize, int previous = -1);
    // One instanced draw costs about as much as this many more triangles (llvmpipe: the
    // driver's set-up of a draw against its vertex work).
    static constexpr int DRAW_TRIANGLES = 400;
    using PerLevel = std::array<int, LEVELS>;
    // The level each level's parts of one kind are drawn at, given how many parts need each
    // level and each level's triangles: the parts of a level go up to the next level in use
    // (the cheapest such step first) while that adds fewer than DRAW_TRIANGLES triangles, so
    // they share its draw. Never lowers a level; levels without parts map to themselves.
    static PerLevel JoinLevels(const PerLevel& partsAtLevel, const PerLevel& trianglesAtLevel);
    // How far a chord of `segments` segments falls inside a circle of `radiusPixels`.
    static float ChordDepth(float radiusPixels, int segments);
};

}  // namespace Platform
