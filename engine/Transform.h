// Position, rotation and scale of a GameObject, its parent and its children in sibling
// order. A transform can also be a UI rectangle (anchors, pivot, size): then its local
// position is the anchored position of its pivot, and its world position is in canvas
// units. Main thread only.
#pragma once

#include "engine/Rect.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner; }

    // --- hierarchy
    Transform* GetParent() const { return parent; }
    // Makes `newParent` (nullptr: the scene root) the parent, as its last child. With
    // keepWorld the world position, rotation and scale are kept; otherwise the local ones.
    // Throws std::invalid_argument when newParent is this transform or one of its children.
    void SetParent(Transform* newParent, bool keepWorld = false);
    const std::vector<Transform*>& GetChildren() const { return children; }
    int GetChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    // Moves this transform to `index` among its siblings; an index past the last puts it
    // last, a negative one first.
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by name ("Body" or a path "Body/Head"), or nullptr.
    Transform* Find(std::string_view path) const;

    // --- local values
    glm::vec3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(glm::vec3 p) { localPosition = p; }
    glm::quat GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(glm::quat r) { localRotation = r; }
    glm::vec3 GetLocalScale() const { return localScale; }
    void SetLocalScale(glm::vec3 s) { localScale = s; }
    void SetLocalEulerAngles(glm::vec3 degrees);

    // --- world values
    glm::vec3 GetPosition() const;
    void SetPosition(glm::vec3 world);
    glm::quat GetRotation() const;
    void SetRotation(glm::quat world);
    // Product of the local scales up the chain (rotation ignored, as for a lossy scale).
    glm::vec3 GetLossyScale() const;
    glm::mat4 GetLocalToWorldMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    // --- UI rectangle
    bool IsRect() const { return isRect; }
    // Turns this transform into a UI rectangle (no-op when it already is one).
    void MakeRect();
    glm::vec2 GetAnchorMin() const { return anchorMin; }
    glm::vec2 GetAnchorMax() const { return anchorMax; }
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 GetPivot() const { return pivot; }
    void SetPivot(glm::vec2 p);
    glm::vec2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(glm::vec2 s);
    glm::vec2 GetAnchoredPosition() const { return {localPosition.x, localPosition.y}; }
    void SetAnchoredPosition(glm::vec2 p) {
        localPosition.x = p.x;
        localPosition.y = p.y;
    }
    // Corner offsets from the anchors (lower left, upper right).
    glm::vec2 GetOffsetMin() const;
    glm::vec2 GetOffsetMax() const;
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    // Anchors, pivot and size in one call: a rectangle of `size` centred on `position`
    // relative to the anchor point `anchor` of the parent.
    void SetRect(glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 glm::vec2 pivotPoint = {0.5f, 0.5f});
    // The rectangle's own size in its local units (before any scale).
    glm::vec2 GetRectSize() const;
    // The rectangle in canvas units, with the scales of this transform and its parents.
    Rect GetWorldRect() const;

private:
    friend class GameObject;
    friend class World;

    // Position of the pivot of this rect in its parent's local rect space.
    glm::vec2 RectLocalPivotInParent() const;

    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};

    bool isRect = false;
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.f};
};

}  // namespace Engine
