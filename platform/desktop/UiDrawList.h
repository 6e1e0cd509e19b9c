// Works out what the UI pass draws this frame, in screen pixels and drawing order: first
// the texts placed in the 3D scene, projected through the camera and sized by their
// distance, then every canvas (bottom one first) in hierarchy order, images before labels
// on the same object, each pressed button and its children scaled about the button's
// pivot, sizes and corners following the objects' world scale (popups scaling in), and
// what lies below a scroll view clipped to its viewport. What an opaque shape drawn later
// hides wholly is left out. A label's text that would run past its rectangle is drawn
// smaller until it fits, down to MIN_FIT_SCALE of its size, and past that cut short with
// an ellipsis, so it never spills over its neighbours (measured with the font library's
// metrics; without fonts texts keep their size). Needs no GL, so it is tested on its
// own. Main thread only.
#pragma once

#include "engine/Rect.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/PictureLibrary.h"
#include "platform/desktop/UiDrawCommand.h"

#include <glm/vec2.hpp>

#include <map>
#include <string>
#include <string_view>
#include <tuple>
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
    // Smallest share of its size a label's text is shrunk to, to fit its rectangle.
    static constexpr float MIN_FIT_SCALE = 0.6f;
    // Measurements kept before the cache starts over.
    static constexpr size_t MEASURE_CACHE_LIMIT = 1024;

    // `fonts` (may be null: no fitting) measures the labels' texts.
    explicit UiDrawList(PictureLibrary& pictures, FontLibrary* fonts = nullptr)
        : pictures(pictures), fonts(fonts) {}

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
    void Visit(Transform& node, const Canvas& canvas, Press press, const Resources& resources);
    void AddImage(const Image& image, const Canvas& canvas, const Press& press,
                  const Resources& resources);
    void AddLabel(const Label& label, const Canvas& canvas, const Press& press);

    struct MeasureKey {
        std::string text;
        int pixelSize;
        bool bold;
    };
    // Orders keys and looks them up by a view of the text, so a look-up copies nothing.
    struct MeasureOrder {
        using is_transparent = void;
        using View = std::tuple<std::string_view, int, bool>;
        static View Of(const MeasureKey& k) { return {k.text, k.pixelSize, k.bold}; }
        static const View& Of(const View& v) { return v; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return Of(a) < Of(b);
        }
    };

    // Shrinks, then cuts short, the text command `c` until it fits its rectangle.
    void FitText(UiDrawCommand& c);
    // The text's box in pixels at `pixelSize`, from the font library (kept by text).
    glm::vec2 MeasureText(const std::string& text, float pixelSize, bool bold);

    PictureLibrary& pictures;
    FontLibrary* fonts;
    std::vector<UiDrawCommand> commands;
    std::map<MeasureKey, FontLibrary::Size, MeasureOrder> measured;
};

}  // namespace Engine
