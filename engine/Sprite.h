// A picture the UI can show: its resource path and its own size in pixels. The pixels
// themselves belong to the renderer, which makes or loads them from the path.
#pragma once

#include <string>

namespace Engine {

struct Sprite {
    std::string path;
    int width = 0;
    int height = 0;
};

}  // namespace Engine
