// A sound the audio back end can play: its resource path and length in seconds.
#pragma once

#include <string>

namespace Engine {

struct AudioClip {
    std::string path;
    float length = 0.f;
};

}  // namespace Engine
