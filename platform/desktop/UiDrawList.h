// Works out what the UI pass draws this frame, in screen pixels and drawing order: first
// the texts placed in the 3D scene, projected through the camera and sized by their
// distance, then every canvas (bottom one first) in hierarchy order, images before labels
// on the same object, each pressed button and its children scaled about the button's
// pivot, sizes and corners following the objects' world scale (popups scaling in), and
// what lies below a scroll view clipped to its viewport. What an opaque shape drawn later
// hides wholly is left out. Needs no GL, so it is tested on its own. Main thread only.
#pragma once

#include "engine/Rect.h"
#include "platform/desktop/SpritePainter.h"
#include "platform/desktop/UiDrawCommand.h"

#include <glm/vec2.hpp>

#include <set>
#include <string>
#include <vector>

namespace Engine {

class Camera;
class Canvas;
class Image;
class Label;
class Transform;
class World;

class UiDrawList {
public:
    explicit UiDrawList(SpritePainter& painter) : painter(painter) {}

    // Rebuilds the list from `world`; `camera` (may be null: no scene texts) projects the
    // texts placed in the scene.
    void Collect(World& world, const Camera* camera);
    const std::vector<UiDrawCommand>& GetCommands() const { return commands; }

    // Where a badge sprite's icon sits on its image, and how opaque it is drawn.
    struct BadgeIcon {
        Rect rect;
        float opacity;
    };
    // A centred square without a caption; with one, at the left end of a wide image, or
    // large and faint behind the caption of a squarish one.
    static BadgeIcon PlaceBadgeIcon(const Rect& imageRect, bool hasCaption);

private:
    // Screen position p drawn at p * scale + offset: the press feedback of the buttons
    // above an object.
    struct Press {
        float scale = 1.f;
        glm::vec2 offset{0.f};
        // The viewport of the nearest scroll view above, in pixels, when there is one.
        bool clipped = false;
        Rect clip;

        glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
        Rect Apply(const Rect& r) const { return {Apply(r.min), Apply(r.max)}; }
    };

    void CollectSceneTexts(World& world, const Camera& camera);
    // Removes what opaque shapes drawn later hide wholly.
    void DropCovered();
    void Visit(Transform& node, const Canvas& canvas, Press press);
    void AddImage(const Image& image, const Canvas& canvas, const Press& press);
    void AddLabel(const Label& label, const Canvas& canvas, const Press& press);

    SpritePainter& painter;
    std::vector<UiDrawCommand> commands;
    std::set<std::string, std::less<>> reportedSprites;  // unknown paths already logged
};

}  // namespace Engine
