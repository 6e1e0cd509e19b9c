// Hierarchy bookkeeping and the 3D and UI-rectangle transform math.
#include "engine/Transform.h"

#include "engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <stdexcept>

namespace Engine {

// Stores values relative to the parent and computes world values on request by recursion up the
// parent chain, so moving a parent moves its descendants without any update step. The setters for
// world values invert that computation against the current parent. A rectangle under another
// rectangle takes a separate path, where anchors, pivot and the parent's size decide the position.
// Sibling order lives in a list obtained from the owning object.
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk begins at this transform, so a transform counts as a child of itself; SetParent
    // relies on that to refuse itself as parent.
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent) return;
    // Such a parent would close a loop, and the walks up the parent chain would never end.
    if (newParent && newParent->IsChildOf(*this))
        throw std::invalid_argument("Transform::SetParent: '" + owner->GetName() +
                                    "' cannot become a child of itself or its descendant");
    glm::vec3 worldPos{}, worldScale{};
    glm::quat worldRot{};
    // World values must be read before the parent changes, since they are computed through it.
    if (keepWorld) {
        worldPos = GetPosition();
        worldRot = GetRotation();
        worldScale = GetLossyScale();
    }
    owner->ChangeParent(newParent);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->GetLossyScale() : glm::vec3(1.f);
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. Under a zero
        // parent scale no local value can restore the old one, so 0 is stored.
        for (int i = 0; i < 3; ++i)
            localScale[i] = parentScale[i] != 0.f ? worldScale[i] / parentScale[i] : 0.f;
    }
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& siblings = owner->GetSiblingList();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>& siblings = owner->GetSiblingList();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped after the removal, so the list's new size is the last valid slot: with four
    // siblings, index 9 becomes 3, the end.
    int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with a matching name is taken and there is no backtracking: if two
        // children are called "a", "a/b" is searched for under the first only.
        for (const Transform* c : current->children)
            if (c->owner->GetName() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and yields null rather than the transform itself.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation = glm::quat(glm::radians(degrees));
}

// --- world values

glm::vec2 Transform::RectLocalPivotInParent() const {
    // Needs a parent. For a parent of 200 by 100 with pivot (0.5, 0.5) and both anchors at (0, 1),
    // the anchor point lies at (-100, 50) from the parent's pivot; the anchored position is added
    // to that.
    glm::vec2 parentSize = parent->GetRectSize();
    glm::vec2 anchorPoint = anchorMin + (anchorMax - anchorMin) * pivot;
    return (anchorPoint - parent->pivot) * parentSize + GetAnchoredPosition();
}

glm::vec3 Transform::GetPosition() const {
    if (isRect && parent && parent->isRect) {
        glm::vec3 p = parent->GetPosition();
        glm::vec3 s = parent->GetLossyScale();
        glm::vec2 local = RectLocalPivotInParent();
        // The offset is scaled by the parent but not turned by its rotation.
        return {p.x + s.x * local.x, p.y + s.y * local.y, p.z + s.z * localPosition.z};
    }
    if (!parent) return localPosition;
    return parent->TransformPoint(localPosition);
}

void Transform::SetPosition(glm::vec3 world) {
    if (isRect && parent && parent->isRect) {
        glm::vec3 p = parent->GetPosition();
        glm::vec3 s = parent->GetLossyScale();
        auto divide = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
        glm::vec2 anchorPoint = anchorMin + (anchorMax - anchorMin) * pivot;
        glm::vec2 anchorRef = (anchorPoint - parent->pivot) * parent->GetRectSize();
        // Undoes the sum in RectLocalPivotInParent: the distance from the parent's pivot, brought
        // back to the parent's units, less the anchor point's share. A zero scale yields a
        // distance of 0.
        localPosition.x = divide(world.x - p.x, s.x) - anchorRef.x;
        localPosition.y = divide(world.y - p.y, s.y) - anchorRef.y;
        localPosition.z = divide(world.z - p.z, s.z);
        return;
    }
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

glm::quat Transform::GetRotation() const {
    return parent ? parent->GetRotation() * localRotation : localRotation;
}

void Transform::SetRotation(glm::quat world) {
    // The inverse goes on the left because GetRotation multiplies the parent's rotation from the
    // left.
    localRotation = parent ? glm::inverse(parent->GetRotation()) * world : world;
}

glm::vec3 Transform::GetLossyScale() const {
    return parent ? parent->GetLossyScale() * localScale : localScale;
}

glm::mat4 Transform::GetLocalToWorldMatrix() const {
    if (isRect && parent && parent->isRect) {
        // localPosition is relative to the anchors here, so the matrix is composed from world
        // values instead of being chained to the parent's.
        glm::mat4 m = glm::translate(glm::mat4(1.f), GetPosition());
        m *= glm::mat4_cast(GetRotation());
        return glm::scale(m, GetLossyScale());
    }
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition);
    local *= glm::mat4_cast(localRotation);
    local = glm::scale(local, localScale);
    return parent ? parent->GetLocalToWorldMatrix() * local : local;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(GetLocalToWorldMatrix() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(GetLocalToWorldMatrix()) * glm::vec4(world, 1.f));
}

// --- UI rectangle

void Transform::MakeRect() {
    isRect = true;
}

void Transform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    MakeRect();
    anchorMin = min;
    anchorMax = max;
}

void Transform::SetPivot(glm::vec2 p) {
    MakeRect();
    pivot = p;
}

void Transform::SetSizeDelta(glm::vec2 s) {
    MakeRect();
    sizeDelta = s;
}

glm::vec2 Transform::GetOffsetMin() const {
    // With size delta 100, pivot 0.5 and anchored position 10, the lower offset is -40 and the
    // upper one 60.
    return GetAnchoredPosition() - sizeDelta * pivot;
}

glm::vec2 Transform::GetOffsetMax() const {
    return GetAnchoredPosition() + sizeDelta * (glm::vec2(1.f) - pivot);
}

void Transform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    MakeRect();
    sizeDelta = offsetMax - offsetMin;
    // The size must be set first, as the position depends on it: offsets -40 and 60 give size 100
    // and position -40 + 50 = 10.
    SetAnchoredPosition(offsetMin + sizeDelta * pivot);
}

void Transform::SetRect(glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                        glm::vec2 pivotPoint) {
    MakeRect();
    // Equal anchors cancel the parent's share in GetRectSize, so `size` is the rectangle's actual
    // size.
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

glm::vec2 Transform::GetRectSize() const {
    // Anchors from 0 to 1 with a size delta of -20 in a parent 200 wide give 180.
    if (parent && parent->isRect)
        return (anchorMax - anchorMin) * parent->GetRectSize() + sizeDelta;
    return sizeDelta;
}

Rect Transform::GetWorldRect() const {
    glm::vec3 p = GetPosition();
    glm::vec3 s = GetLossyScale();
    glm::vec2 size = GetRectSize() * glm::vec2(s.x, s.y);
    glm::vec2 a = glm::vec2(p.x, p.y) - pivot * size;
    glm::vec2 b = a + size;
    // A negative scale swaps the corners, so they are sorted again. Rotation is not taken into
    // account.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

}  // namespace Engine
