// Main-camera lookup, the renderer's matrices and the world/viewport/screen projections.
#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/UISystem.h"
#include "engine/World.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// A point this close to the camera plane is projected as if it lay this far in front (or
// behind), so the perspective divide never meets zero.
constexpr double MIN_DEPTH = 1e-6;

// Infinities and doubles too large for a float become the largest float of the same sign. The
// clamp has to come before the cast, since converting an out-of-range double to float is
// undefined.
float ToFinite(double v) {
    if (std::isnan(v)) return 0.f;
    constexpr double LIMIT = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -LIMIT, LIMIT));
}

glm::vec3 ToFinite(glm::dvec3 v) {
    return {ToFinite(v.x), ToFinite(v.y), ToFinite(v.z)};
}

// NaN fails the first comparison, so this one test turns away zero, negatives, NaN and infinity.
bool IsUsable(float v) {
    return v > 0.f && std::isfinite(v);
}

// The part of the screen the projections map to (the UI's frame); a side without a usable
// length counts as 1 pixel.
glm::dvec2 ScreenSize(const Camera& camera) {
    glm::vec2 size = camera.GetWorld().GetUI().GetFrame().GetSize();
    return {IsUsable(size.x) ? size.x : 1.0, IsUsable(size.y) ? size.y : 1.0};
}

// The frame's lower corner in screen pixels, which is not (0, 0) when the frame covers only part
// of the screen.
glm::dvec2 FrameOrigin(const Camera& camera) {
    return glm::dvec2(camera.GetWorld().GetUI().GetFrame().min);
}

// The camera's placement without scale: world position and unit rotation.
struct Pose {
    glm::dvec3 position;
    glm::dquat rotation;
};

// The projections undo the rotation with its conjugate, which equals the inverse only for a unit
// quaternion, hence the division by the length. A zero or non-finite length cannot be normalised
// and falls back to no rotation.
Pose PoseOf(const Transform& t) {
    glm::quat r = t.GetRotation();
    float len = glm::length(r);
    r = IsUsable(len) ? r / len : glm::quat(1.f, 0.f, 0.f, 0.f);
    return {glm::dvec3(t.GetPosition()), glm::dquat(r)};
}

}  // namespace

// --- main camera

Camera* Camera::GetMain(const World& world) {
    // A camera found by name is only a fallback, so the walk goes on after finding one. With an
    // unmarked camera on "MainCamera" first and a marked one on another object later, the marked
    // one is returned.
    Camera* marked = nullptr;
    Camera* named = nullptr;
    world.ForEachObject([&](GameObject& object) {
        if (object.IsDestroying()) return true;
        const bool hasMainName =
            object.GetName() == MAIN_CAMERA_NAME || object.GetName() == MAIN_CAMERA_DISPLAY_NAME;
        for (const auto& component : object.GetComponents()) {
            auto* camera = dynamic_cast<Camera*>(component.get());
            // The cast gives null for components of other types; a camera being destroyed is
            // passed over even if its object stays.
            if (!camera || camera->IsDestroying()) continue;
            if (camera->IsMain()) {
                marked = camera;
                return false;
            }
            // Only the first match by name is kept, so hierarchy order decides between several.
            if (!named && hasMainName) named = camera;
        }
        return true;
    });
    return marked ? marked : named;
}

Camera* Camera::GetMain() {
    World* world = World::TryCurrent();
    return world ? GetMain(*world) : nullptr;
}

// --- settings

void Camera::SetFieldOfView(float degrees) {
    // The condition is written as a negated range test so that NaN, which fails both comparisons,
    // is refused too.
    if (!(degrees > 0.f && degrees < 180.f)) {
        Log::Warning(
            "CAMERA: field of view {} on '{}' is not between 0 and 180 degrees; keeping {}",
            degrees, GetName(), fieldOfView);
        return;
    }
    fieldOfView = degrees;
}

void Camera::SetOrthographicSize(float size) {
    if (!IsUsable(size)) {
        Log::Warning("CAMERA: orthographic size {} on '{}' must be above 0; keeping {}", size,
                     GetName(), orthographicSize);
        return;
    }
    orthographicSize = size;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Equal planes are refused as well: both projection matrices divide by far minus near.
    if (!(IsUsable(nearPlane) && IsUsable(farPlane) && nearPlane < farPlane)) {
        Log::Warning("CAMERA: clip planes {} to {} on '{}' need 0 < near < far; keeping {} to {}",
                     nearPlane, farPlane, GetName(), nearClip, farClip);
        return;
    }
    nearClip = nearPlane;
    farClip = farPlane;
}

void Camera::SetHazeRange(glm::vec2 range) {
    // The strict order keeps the fade's length above zero; a range of 10 to 10 is refused.
    if (!(IsUsable(range.x) && IsUsable(range.y) && range.x < range.y)) {
        Log::Warning("CAMERA: haze range {} to {} on '{}' needs 0 < start < end; keeping {} to {}",
                     range.x, range.y, GetName(), hazeRange.x, hazeRange.y);
        return;
    }
    hazeRange = range;
}

float Camera::GetAspect() const {
    glm::vec2 size = GetWorld().GetUI().GetFrame().GetSize();
    // A frame without area gives 1, which keeps a zero or NaN aspect out of the projections that
    // divide by it. A frame of 1080 by 1920 gives 0.5625.
    if (!IsUsable(size.x) || !IsUsable(size.y)) return 1.f;
    return size.x / size.y;
}

glm::vec3 Camera::GetForward() const {
    return glm::vec3(PoseOf(GetTransform()).rotation * glm::dvec3(0.0, 0.0, 1.0));
}

// --- matrices

glm::mat4 Camera::GetViewMatrix() const {
    const Pose pose = PoseOf(GetTransform());
    // Built from the pose instead of the object's own matrix, so scale never enters the view. The
    // order matters: a point is rotated first and then moved to the camera's position.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.f), glm::vec3(pose.position)) *
                                    glm::mat4_cast(glm::quat(pose.rotation));
    // The camera looks along +Z; OpenGL's eye looks along -Z.
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::GetProjectionMatrix() const {
    const float aspect = GetAspect();
    if (orthographic) {
        // The size is half the height, so the width follows the aspect: size 5 at aspect 0.5625
        // shows 2.8125 units to each side.
        const float halfWidth = orthographicSize * aspect;
        return glm::orthoRH_NO(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip,
                               farClip);
    }
    // Expects eye space looking along -Z, which the z flip in GetViewMatrix provides; the two must
    // change together.
    return glm::perspectiveRH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

// --- projections

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const Pose pose = PoseOf(GetTransform());
    // Moves the point into camera space: subtract the position first, then undo the rotation. Here
    // z is the distance along the viewing direction.
    const glm::dvec3 local = glm::conjugate(pose.rotation) * (glm::dvec3(world) - pose.position);
    const double aspect = GetAspect();
    double halfHeight = orthographicSize;  // at the point's depth
    if (!orthographic) {
        double depth = local.z;
        // Keeps the sign, so a point just behind the camera stays behind; a depth of exactly 0
        // counts as in front.
        if (std::abs(depth) < MIN_DEPTH) depth = std::copysign(MIN_DEPTH, depth);
        // Half the view's height at that depth. At 60 degrees and depth 10 it is about 5.77, so a
        // point 2.89 above the axis lands at viewport y 0.75. A negative depth makes it negative,
        // which mirrors x and y.
        halfHeight = depth * std::tan(glm::radians(static_cast<double>(fieldOfView)) * 0.5);
    }
    // The z handed back is the true distance, not the adjusted depth used for the divide.
    return ToFinite(glm::dvec3(0.5 + 0.5 * local.x / (halfHeight * aspect),
                               0.5 + 0.5 * local.y / halfHeight, local.z));
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return ViewportToScreen(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    const Pose pose = PoseOf(GetTransform());
    const double aspect = GetAspect();
    const double depth = viewport.z;
    // Nothing is divided by depth here, so it needs no minimum. In perspective, a depth of 0 gives
    // the camera's position for every x and y.
    const double halfHeight =
        orthographic ? orthographicSize
                     : depth * std::tan(glm::radians(static_cast<double>(fieldOfView)) * 0.5);
    // Maps 0 to 1 onto -1 to 1 and then scales by the half extents: with orthographic size 5 and
    // aspect 2, viewport x 0.75 lies 5 units to the right.
    const glm::dvec3 local((viewport.x - 0.5) * 2.0 * halfHeight * aspect,
                           (viewport.y - 0.5) * 2.0 * halfHeight, depth);
    return ToFinite(pose.position + pose.rotation * local);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewport(screen));
}

glm::vec3 Camera::ScreenToViewport(glm::vec3 screen) const {
    const glm::dvec2 size = ScreenSize(*this);
    const glm::dvec2 origin = FrameOrigin(*this);
    // With a frame starting at x 420 and 1080 wide, pixel 960 becomes 0.5. z passes through, as it
    // is a distance and not a pixel.
    return ToFinite(
        glm::dvec3((screen.x - origin.x) / size.x, (screen.y - origin.y) / size.y, screen.z));
}

glm::vec3 Camera::ViewportToScreen(glm::vec3 viewport) const {
    const glm::dvec2 size = ScreenSize(*this);
    const glm::dvec2 origin = FrameOrigin(*this);
    // The reverse of ScreenToViewport: 0.5 times 1080 plus 420 gives pixel 960 again. Both must
    // use the same origin and size for taps and projected points to agree.
    return ToFinite(
        glm::dvec3(viewport.x * size.x + origin.x, viewport.y * size.y + origin.y, viewport.z));
}

}  // namespace Engine
