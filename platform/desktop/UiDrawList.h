// Works out what the UI pass draws this frame, in screen pixels and drawing order: first
// the texts placed in the 3D scene, projected through the camera and sized by their
// distance, then every canvas (bottom one first) in hierarchy order, images before labels
// on the same object, each pressed button and its children scaled about the button's
// pivot, sizes and corners following the objects' world scale (popups scaling in), and
// what lies below a scroll view clipped to its viewport. What an opaque shape drawn later
// hides wholly is left out. A label's text that would run past its rectangle is drawn
// smaller until it fits, down to MIN_FIT_SCALE of its size, and past that cut short with
// an ellipsis, so it never spills over its neighbours (measured with the font library's
// metrics at the label's size in canvas units, so a text fits alike in every window;
// without fonts texts keep their size). Needs no GL, so it is tested on its
// own. Main thread only.
#pragma once

#include "engine/Rect.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/PictureLibrary.h"
#include "platform/desktop/UiDrawCommand.h"

#include <glm/vec2.hpp>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Camera;
class Canvas;
class Image;
class Label;
class Resources;
class Transform;
class World;
}  // namespace Engine

namespace Platform {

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
    void Collect(Engine::World& world, const Engine::Camera* camera);
    const std::vector<UiDrawCommand>& GetCommands() const { return commands; }

    // The top of a text placed in the scene (drawn in the middle of its line) whose middle
    // is at `centreY` pixels, `pixelSize` pixels per em with an outline of `outlinePixels`:
    // what a text kept under a screen rectangle (Text3D::KeepUnder) is held below.
    static constexpr float SCENE_TEXT_HALF_LINE = 0.6f;
    static float SceneTextTop(float centreY, float pixelSize, float outlinePixels);

    // Where a badge sprite's icon sits on its image, and how opaque it is drawn.
    struct BadgeIcon {
        Engine::Rect rect;
        float opacity;
    };
    // A centred square without a caption; with one, at the left end of a wide image, or
    // large and faint behind the caption of a squarish one.
    static BadgeIcon PlaceBadgeIcon(const Engine::Rect& imageRect, bool hasCaption);

private:
    // Screen position p drawn at p * scale + offset: the press feedback of the buttons
    // above an object.
    struct Press {
        float scale = 1.f;
        glm::vec2 offset{0.f};
        float shade = 1.f;  // what the colours are multiplied by (pressed buttons darken)
        // The viewport of the nearest scroll view above, in pixels, when there is one.
        bool clipped = false;
        Engine::Rect clip;

        glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
        Engine::Rect Apply(const Engine::Rect& r) const { return {Apply(r.min), Apply(r.max)}; }
    };

    void CollectSceneTexts(Engine::World& world, const Engine::Camera& camera);
    // Removes what opaque shapes drawn later hide wholly.
    void DropCovered();
    void Visit(Engine::Transform& node, const Engine::Canvas& canvas, Press press,
               const Engine::Resources& resources);
    void AddImage(const Engine::Image& image, const Engine::Canvas& canvas, const Press& press,
                  const Engine::Resources& resources);
    void AddLabel(const Engine::Label& label, const Engine::Canvas& canvas, const Press& press);

    struct MeasureKey {
        std::string text;
        int pixelSize;
        bool bold;
    };
    struct MeasureKeyView {
        std::string_view text;
        int pixelSize;
        bool bold;
    };
    // Orders keys and views of keys alike, so a look-up makes no string.
    struct MeasureLess {
        using is_transparent = void;
        static MeasureKeyView View(const MeasureKey& k) { return {k.text, k.pixelSize, k.bold}; }
        static MeasureKeyView View(const MeasureKeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const MeasureKeyView x = View(a);
            const MeasureKeyView y = View(b);
            if (x.pixelSize != y.pixelSize) return x.pixelSize < y.pixelSize;
            if (x.bold != y.bold) return y.bold;
            return x.text < y.text;
        }
    };

    // Shrinks, then cuts short, the text command `c` until it fits its rectangle, measured
    // in canvas units (`pixelsPerUnit` screen pixels each).
    void FitText(UiDrawCommand& c, float pixelsPerUnit);
    // The text's box in pixels at `pixelSize`, from the font library (kept by text).
    glm::vec2 MeasureText(std::string_view text, float pixelSize, bool bold);

    PictureLibrary& pictures;
    FontLibrary* fonts;
    std::vector<UiDrawCommand> commands;
    std::vector<Engine::Canvas*> canvases;  // this frame's, in drawing order
    std::vector<Engine::Rect> covers;       // DropCovered's opaque areas so far
    std::vector<char> hidden;               // DropCovered's verdict per command
    std::map<MeasureKey, FontLibrary::Size, MeasureLess> measured;
    // Texts cut short this frame: commands view them, so they never move (a deque), and
    // they are reused frame after frame.
    std::deque<std::string> shortenedTexts;
    size_t shortenedUsed = 0;
    std::string probe;  // a shortened text with its ellipsis, while measuring
};

}  // namespace Platform
