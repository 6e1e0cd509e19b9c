// The static picture's redraw rule.
#include "platform/desktop/StaticPictureRule.h"

namespace Platform {

StaticPictureRule::Use StaticPictureRule::Next(std::uint64_t content, std::uint64_t view) {
    // A camera that jumps to a new view and stays there counts 0, 1, 2, so its third frame is
    // drawn afresh.
    restingFrames = hasLastView && view == lastView ? restingFrames + 1 : 0;
    Use use;
    if (!valid || content != pictureContent)
        use = Use::Afresh;
    else if (view == pictureView)
        use = Use::AsDrawn;
    else if (restingFrames >= REST_FRAMES || shiftedFrames >= MOST_SHIFTED_FRAMES)
        use = Use::Afresh;  // the view rests, or has moved on for long
    else
        use = Use::Shifted;
    // Only a fresh drawing moves pictureView; a shifted frame leaves it at the view the picture
    // was really drawn from.
    if (use == Use::Afresh) {
        valid = true;
        pictureContent = content;
        pictureView = view;
        shiftedFrames = 0;
    } else if (use == Use::Shifted) {
        ++shiftedFrames;
    }
    hasLastView = true;
    lastView = view;
    return use;
}

}  // namespace Platform
