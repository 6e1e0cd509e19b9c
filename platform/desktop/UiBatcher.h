// Turns the UI's draw commands into quads in one vertex array and a short list of batches:
// quads drawn the same way (the same program, atlas page and clip rectangle) go into one
// draw call. A quad may join an earlier batch of its kind when nothing drawn between them
// overlaps it, so the picture is the one drawn in command order. Partial horizontal and
// vertical fills are cut in the geometry; radial fills go to programs that mask them.
// Needs no GL: the atlas places come from an ImageSource. Every buffer is kept between
// frames, so a steady frame allocates nothing. Main thread only.
#pragma once

#include "engine/Rect.h"
#include "platform/desktop/UiDrawCommand.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Platform {

class UiBatcher {
public:
    // The ways a quad is drawn, one GL program each. Plain: a rectangle without rounded
    // corners, outline or radial fill, which needs none of the shape program's work.
    enum class Program : std::uint8_t { Shape, Sprite, Text, RadialShape, RadialSprite, Plain };
    static constexpr int PROGRAM_COUNT = 6;

    // Quads per frame at most (16-bit indices); more are left out, logged once.
    static constexpr int MAX_QUADS = 16384;

    struct Vertex {
        glm::vec2 position;  // screen pixels
        glm::vec2 uv0;       // sprite: the tinted layer; text: the coverage
        glm::vec2 uv1;       // sprite: the fixed layer
        glm::u8vec4 color;
        glm::u8vec4 outlineColor;
        glm::vec4 shape;   // shape: its rectangle (min x, min y, max x, max y)
        glm::vec2 params;  // shape: corner radius, outline width
        glm::vec4 radial;  // radial fill: centre, start angle, amount (negative: clockwise)
    };

    struct Batch {
        Program program = Program::Shape;
        int page = 0;  // atlas page of its program's kind
        bool clipped = false;
        Engine::Rect clip;
        int firstQuad = 0;
        int quadCount = 0;
    };

    // Where a picture is on an atlas page, in texture coordinates (0..1, v from the top).
    struct Region {
        int page = 0;
        Engine::Rect uv;   // the picture (a sprite's tinted layer; a text's coverage)
        Engine::Rect uv1;  // a sprite's fixed layer
        // Text: the rendered size in pixels and the padding around its own box.
        int width = 0;
        int height = 0;
        int padding = 0;
    };

    // The atlases the quads sample; each answers false when there is nothing to draw.
    class ImageSource {
    public:
        virtual ~ImageSource() = default;
        virtual bool FindSprite(const UiDrawCommand& command, Region& out) = 0;
        virtual bool FindText(std::string_view text, int pixelSize, int outline, bool bold,
                              Region& out) = 0;
    };

    UiBatcher();

    // Rebuilds the quads and batches for `commands`.
    void Build(std::span<const UiDrawCommand> commands, ImageSource& images);
    void Build(const std::vector<UiDrawCommand>& commands, ImageSource& images) {
        Build(std::span<const UiDrawCommand>(commands), images);
    }

    const std::vector<Vertex>& GetVertices() const { return vertices; }
    const std::vector<Batch>& GetBatches() const { return batches; }

    // The pixel size a text of `pixelSize` is rendered at: steps of 4 and 8 above 32, so a
    // text whose size changes a little every frame reuses its rendering, within what the
    // font library renders.
    static int QuantizeTextSize(float pixelSize);

private:
    struct Quad {
        Vertex corners[4];    // bottom left, bottom right, top left, top right
        Engine::Rect bounds;  // what it may cover on screen
        int batch;
    };

    void AddShape(const UiDrawCommand& c);
    void AddSprite(const UiDrawCommand& c, ImageSource& images);
    void AddText(const UiDrawCommand& c, ImageSource& images);
    // Cuts a partial horizontal or vertical fill out of the quad; false when nothing is left.
    static bool CutFill(const UiDrawCommand& c, Quad& quad);
    void Place(Program program, int page, const UiDrawCommand& c, Quad& quad);

    std::vector<Quad> quads;
    std::vector<Batch> batches;
    std::vector<int> batchFill;  // per batch: quads written so far
    std::vector<Vertex> vertices;
    bool reportedOverflow = false;
};

}  // namespace Platform
