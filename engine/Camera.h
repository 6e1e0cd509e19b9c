// A camera in the scene: the point of view the renderer draws from, and the projections
// game code uses to place UI over scene objects. A camera looks along its local +Z, with
// +X to the right and +Y up, so a scene laid out with the camera behind the character
// (camera at negative z) looks at it. Its scale is ignored. Main thread only.
#pragma once

#include "engine/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class World;

class Camera final : public Component {
public:
    // Objects with these names count as main when no camera is marked main (scenes carry
    // no tags, so the name stands in for one).
    static constexpr const char* MAIN_CAMERA_NAME = "MainCamera";
    static constexpr const char* MAIN_CAMERA_DISPLAY_NAME = "Main Camera";

    static constexpr float DEFAULT_FIELD_OF_VIEW = 60.f;
    static constexpr float DEFAULT_NEAR = 0.3f;
    static constexpr float DEFAULT_FAR = 1000.f;
    static constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = 5.f;

    // The scene's main camera: the first camera in hierarchy order on an active object that
    // is marked main; when none is marked, the first on an active object named
    // MAIN_CAMERA_NAME or MAIN_CAMERA_DISPLAY_NAME; else nullptr. Never throws.
    static Camera* GetMain(const World& world);
    // The same for the current world; nullptr when no world is running.
    static Camera* GetMain();

    bool IsMain() const { return isMain; }
    void SetMain(bool main) { isMain = main; }

    // --- projection settings. A setter given a value out of range logs a warning and keeps
    // the value it had.
    bool IsOrthographic() const { return orthographic; }
    void SetOrthographic(bool ortho) { orthographic = ortho; }
    // Vertical field of view in degrees, strictly between 0 and 180 (perspective only).
    float GetFieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    // Half the height of the view in world units, above 0 (orthographic only).
    float GetOrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float size);
    // Distances of the clip planes in front of the camera; 0 < near < far.
    float GetNearClipPlane() const { return nearClip; }
    float GetFarClipPlane() const { return farClip; }
    void SetClipPlanes(float nearPlane, float farPlane);
    // Linear RGBA the renderer clears to before drawing through this camera.
    glm::vec4 GetBackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(glm::vec4 color) { backgroundColor = color; }
    // The distances from the camera over which the renderer fades lit surfaces halfway
    // towards the background colour: (start, end), start below end. A scene that grows
    // moves them out with it, so what is framed keeps its colours.
    static constexpr glm::vec2 DEFAULT_HAZE_RANGE{10.f, 40.f};
    glm::vec2 GetHazeRange() const { return hazeRange; }
    void SetHazeRange(glm::vec2 range);

    // Width over height of the UI system's frame; 1 while it has no area.
    float GetAspect() const;
    // The camera's viewing direction in world space.
    glm::vec3 GetForward() const;

    // --- matrices for the renderer. The view matrix maps world space into OpenGL eye space
    // (right-handed, looking along -Z): it mirrors z, so its determinant is negative and
    // triangles wound clockwise in the world appear counter-clockwise on screen. The
    // projection is OpenGL's (clip z from -1 to 1).
    glm::mat4 GetViewMatrix() const;
    glm::mat4 GetProjectionMatrix() const;
    glm::mat4 GetViewProjectionMatrix() const { return GetProjectionMatrix() * GetViewMatrix(); }

    // --- projections. Viewport coordinates run from (0, 0) at the bottom left to (1, 1) at
    // the top right of the UI system's frame (the screen, or its portrait part: the camera
    // draws there); screen coordinates are pixels of the screen, origin bottom left (as
    // taps are). In both, z is the distance in front of the camera along its
    // viewing direction, in world units: negative for points behind it, whose x and y come
    // out mirrored as a perspective projection makes them. Results are always finite.
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The world point at viewport (x, y) and distance z in front of the camera.
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

private:
    glm::vec3 ScreenToViewport(glm::vec3 screen) const;
    glm::vec3 ViewportToScreen(glm::vec3 viewport) const;

    float fieldOfView = DEFAULT_FIELD_OF_VIEW;
    float orthographicSize = DEFAULT_ORTHOGRAPHIC_SIZE;
    float nearClip = DEFAULT_NEAR;
    float farClip = DEFAULT_FAR;
    glm::vec4 backgroundColor{0.f, 0.f, 0.f, 1.f};
    glm::vec2 hazeRange = DEFAULT_HAZE_RANGE;
    bool orthographic = false;
    bool isMain = false;
};

}  // namespace Engine
