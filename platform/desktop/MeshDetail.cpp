// Choosing a round mesh's cut from its size on screen.
#include "platform/desktop/MeshDetail.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// The round radius of each mesh at scale 1 (engine/PrimitiveMesh.h): a torus's outer edge.
float RoundRadius(Engine::PrimitiveMesh mesh) {
    return mesh == Engine::PrimitiveMesh::Torus ? 0.625f : 0.5f;
}

}  // namespace

bool MeshDetail::HasLevels(Engine::PrimitiveMesh mesh) {
    switch (mesh) {
        case Engine::PrimitiveMesh::Sphere:
        case Engine::PrimitiveMesh::Capsule:
        case Engine::PrimitiveMesh::Cylinder:
        case Engine::PrimitiveMesh::Cone:
        case Engine::PrimitiveMesh::Torus:
            return true;
        // A mesh kind not listed above gets a single level, and ForPart then answers 0 for it.
        default:
            return false;
    }
}

float MeshDetail::ChordDepth(float radiusPixels, int segments) {
    // The middle of a chord lies radius * cos(pi / segments) from the centre. For 10 pixels and 8
    // segments that is 9.24, a depth of 0.76.
    return radiusPixels * (1.f - std::cos(glm::pi<float>() / static_cast<float>(segments)));
}

int MeshDetail::ForRadius(float radiusPixels) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught
    // together with negative radii.
    if (!(radiusPixels >= 0.f)) return FINEST;  // NaN
    // At 10 pixels 8 segments miss by 0.76 and 12 by 0.34, so the answer is level 1. The finest
    // level needs no test, being the answer when the others fail.
    for (int level = 0; level < FINEST; ++level)
        if (ChordDepth(radiusPixels, SEGMENTS[level]) <= SILHOUETTE_TOLERANCE) return level;
    return FINEST;
}

int MeshDetail::ForRadius(float radiusPixels, int previous) {
    const int wanted = ForRadius(radiusPixels);
    if (previous < 0 || previous > FINEST || wanted >= previous) return wanted;
    // Asks again with a larger radius before going coarser. From level 1, a radius of 6 pixels
    // counts as 8 and stays at level 1; 4.8 counts as 6.4 and drops to level 0.
    return std::min(previous, ForRadius(radiusPixels / COARSER_MARGIN));
}

int MeshDetail::ForPart(Engine::PrimitiveMesh mesh, const glm::mat4& model,
                        const glm::mat4& viewProjection, glm::vec2 screenSize, int previous) {
    if (!HasLevels(mesh)) return 0;
    // The longest column is the largest stretch along an axis, so an unevenly scaled part is
    // judged by its widest side.
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    const glm::vec4 centre = viewProjection * model[3];
    // Dividing by a w of zero or less would give a meaningless size; NaN ends here too.
    if (!(centre.w > 1e-6f)) return FINEST;
    // A unit length at the centre's distance spans at most this many pixels, across and up
    // (the rows of the clip's x and y).
    const auto row = [&viewProjection](int r) {
        return glm::length(
            glm::vec3(viewProjection[0][r], viewProjection[1][r], viewProjection[2][r]));
    };
    const float across = row(0) * screenSize.x * 0.5f;
    const float up = row(1) * screenSize.y * 0.5f;
    const float pixelsPerUnit = std::max(across, up) / centre.w;
    // A torus at scale 2 and 40 pixels per unit has a radius of 0.625 * 2 * 40 = 50 pixels, which
    // needs level 3.
    return ForRadius(RoundRadius(mesh) * scale * pixelsPerUnit, previous);
}

MeshDetail::PerLevel MeshDetail::JoinLevels(const PerLevel& partsAtLevel,
                                            const PerLevel& trianglesAtLevel) {
    PerLevel drawnAt{};
    PerLevel parts = partsAtLevel;
    for (int level = 0; level < LEVELS; ++level) drawnAt[level] = level;
    for (;;) {
        int from = -1, to = -1;
        // Starting from the limit with a strict comparison means that a step adding exactly
        // DRAW_TRIANGLES is not taken.
        long best = DRAW_TRIANGLES;
        for (int level = 0; level < LEVELS; ++level) {
            if (parts[level] <= 0) continue;
            int next = level + 1;
            while (next < LEVELS && parts[next] <= 0) ++next;
            if (next == LEVELS) break;
            // With 2 parts at 100 triangles and the next level in use at 250, joining adds 300 and
            // is worth it; with 3 parts it adds 450 and is not.
            const long added =
                long{parts[level]} * (trianglesAtLevel[next] - trianglesAtLevel[level]);
            if (added < best) {
                best = added;
                from = level;
                to = next;
            }
        }
        // A pass either ends here or empties one level, so the loop is finite.
        if (from < 0) return drawnAt;
        parts[to] += parts[from];
        parts[from] = 0;
        // Levels that joined `from` in an earlier pass move on with it, so the result names the
        // final level directly.
        for (int& level : drawnAt)
            if (level == from) level = to;
    }
}

}  // namespace Platform
