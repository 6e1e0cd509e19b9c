// When the static scene's picture (the gym lit once into a texture) must be drawn afresh.
// Each frame brings two fingerprints: what the static parts are (which parts, their meshes
// and colours, the background, the frame's size) and how they are seen (the camera, the
// parts' placement, the haze, the shadows). A change of what they are needs a new picture at
// once. A change of how they are seen is bridged by shifting the picture (each static pixel
// fetched from where its surface point was in the picture, the rest lit where it stands), so
// the short camera moves of a lift cost no redraw; the picture is drawn afresh once the view
// rests (REST_FRAMES more frames with the view of the one before) or after
// MOST_SHIFTED_FRAMES shifted frames in a row, so that lighting which depends on the eye never
// drifts far. Plain bookkeeping: no GL; main thread only.
#pragma once

#include <cstdint>

namespace Platform {

class StaticPictureRule {
public:
    static constexpr int REST_FRAMES = 2;
    static constexpr int MOST_SHIFTED_FRAMES = 30;

    enum class Use {
        Afresh,   // draw the picture again from the parts
        AsDrawn,  // the picture shows the parts exactly as they are seen now
        Shifted,  // the picture, shifted to the view of now
    };

    // The use for a frame with these fingerprints; call once for each frame that shows the
    // picture.
    Use Next(std::uint64_t content, std::uint64_t view);
    // The picture is gone (its target was made again or the context was lost).
    void Invalidate() { valid = false; }

private:
    bool valid = false;
    std::uint64_t pictureContent = 0;
    std::uint64_t pictureView = 0;
    bool hasLastView = false;
    std::uint64_t lastView = 0;
    int restingFrames = 0;
    int shiftedFrames = 0;
};

}  // namespace Platform
