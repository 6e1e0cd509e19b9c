// Counts the OpenGL ES calls this program makes. Every GL function the renderer uses is
// defined once more in this program, counting the call and handing it on to the driver's
// own (looked up once with dlsym(RTLD_NEXT)), so the --stats report can tell how many calls
// a frame makes and how many of them draw; the driver's own work is not changed. GL is
// called from the main thread only, so the counts are plain integers.
#pragma once

#include <cstdint>

namespace Platform {

class GlCallCounter {
public:
    // Calls made so far, every GL function and the draw calls among them.
    static std::uint64_t GetCalls();
    static std::uint64_t GetDraws();
};

}  // namespace Platform
