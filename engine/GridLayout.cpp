// Grid arrangement of a rectangle's children.
#include "engine/GridLayout.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

#include <algorithm>

namespace Engine {

void GridLayout::Arrange() {
    Transform& self = GetTransform();
    self.MakeRect();
    // At least one column, since the row and column below divide by this.
    const int perRow = std::max(1, columns);
    int placed = 0;
    for (Transform* child : self.GetChildren()) {
        const GameObject& object = child->GetGameObject();
        // Skipped children do not advance the count, so the rest close up without gaps.
        if (!object.IsActiveSelf() || object.IsDestroying()) continue;
        const int row = placed / perRow;
        const int column = placed % perRow;
        // Offsets run from the top left corner to the cell's centre, with y negative downwards.
        // With the defaults, index 5 is row 1, column 1, at (340, -340).
        child->SetRect({0.f, 1.f},
                       {padding.x + column * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
                        -(padding.y + row * (cellSize.y + spacing.y) + cellSize.y * 0.5f)},
                       cellSize);
        ++placed;
    }
    // Rounds up: 5 children at 4 a row make 2 rows, 460 high by default. No children give height
    // 0, without padding.
    const int rows = (placed + perRow - 1) / perRow;
    const float height =
        rows > 0 ? padding.y * 2.f + rows * cellSize.y + (rows - 1) * spacing.y : 0.f;
    glm::vec2 size = self.GetSizeDelta();
    size.y = height;
    self.SetSizeDelta(size);
}

}  // namespace Engine
