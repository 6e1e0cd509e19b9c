// Works out what the UI pass draws this frame, in screen pixels and drawing order: first
// the texts placed in the 3D scene, projected through the camera and sized by their
// distance, then every canvas (bottom one first) in hierarchy order, images before labels
// on the same object, each pressed button and its children scaled about the button's
// pivot. Needs no GL, so it is tested on its own. Main thread only.
#pragma once

#include "engine/Rect.h"
#include "platform/desktop/PictureLibrary.h"
#include "platform/desktop/UiDrawCommand.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace Engine {

class Camera;
class Canvas;
class Image;
class Label;
class Resources;
class Transform;
class World;

class UiDrawList {
public:
    explicit UiDrawList(PictureLibrary& pictures) : pictures(pictures) {}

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

        glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
        Rect Apply(const Rect& r) const { return {Apply(r.min), Apply(r.max)}; }
    };

    void CollectSceneTexts(World& world, const Camera& camera);
    void Visit(Transform& node, const Canvas& canvas, Press press, const Resources& resources);
    void AddImage(const Image& image, const Canvas& canvas, const Press& press,
                  const Resources& resources);
    void AddLabel(const Label& label, const Canvas& canvas, const Press& press);

    PictureLibrary& pictures;
    std::vector<UiDrawCommand> commands;
};

}  // namespace Engine
