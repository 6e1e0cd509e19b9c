// Streaming a frame's data into an array buffer whose store only grows.
#include "platform/desktop/BufferGrowth.h"

namespace Platform {

void UploadGrowing(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes,
                   std::size_t floor) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = GrownBufferBytes(capacity, bytes, floor);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace Platform
