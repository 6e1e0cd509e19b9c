// How the per-frame GL array buffers (the UI's vertices, the meshes' instances) grow: to
// half again what a frame needs, so a scene that keeps growing reallocates rarely, and
// never below a floor that holds a small scene at once. A store never shrinks, so a steady
// frame reallocates nothing. Needs the GL context current; main thread only.
#pragma once

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

namespace Platform {

// The size a store of `capacity` bytes takes to hold `needed` bytes: itself when it holds
// them already, else half again `needed` and at least `floor`.
constexpr std::size_t GrownBufferBytes(std::size_t capacity, std::size_t needed,
                                       std::size_t floor) {
    return needed > capacity ? std::max(needed + needed / 2, floor) : capacity;
}

// Writes `bytes` of `data` to the start of the array buffer `buffer` (left bound), first
// giving it a store of GrownBufferBytes when `capacity`, the size of its store now (0 for
// none yet), is too small; `capacity` follows.
void UploadGrowing(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes,
                   std::size_t floor);

}  // namespace Platform
