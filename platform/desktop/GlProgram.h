// A linked GLSL ES 3.00 program, its uniform locations and the values its uniforms hold, so
// a value already in force is not set again (nor the program made current again). Compile
// and link errors are logged with the driver's message ("RENDER: ..."), and the program
// then reads as not valid so its pass draws nothing. Needs the GL context current; main
// thread only.
#pragma once

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links the two stages; `name` names the program in log lines. Replaces
    // any program held before. False (with the reason logged) on failure.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    // Deletes the program (the context must be current).
    void Release();
    // Forgets the program without deleting it: its context is gone.
    void Forget();

    bool IsValid() const { return program != 0; }
    // Makes the program current, unless it is already.
    void Use() const;
    // The uniform's location (cached), or -1 when the program has no such active uniform.
    GLint Uniform(const char* uniformName);
    // Sets the uniform at `location` (the program must be current), unless it already
    // holds `value`. Location -1 is ignored.
    void Set(GLint location, float value) { Set(location, &value, 1); }
    void Set(GLint location, glm::vec2 value) { Set(location, &value.x, 2); }
    void Set(GLint location, glm::vec3 value) { Set(location, &value.x, 3); }
    void Set(GLint location, glm::vec4 value) { Set(location, &value.x, 4); }
    void Set(GLint location, const glm::mat4& value) { Set(location, &value[0][0], 16); }

    // The context's program was changed by other means (or the context is new): the next
    // Use sets it again.
    static void ForgetCurrent() { current = 0; }

private:
    struct Value {
        GLint location;
        int size;
        std::array<float, 16> data;
    };
    void Set(GLint location, const float* data, int size);

    static GLuint current;  // the context's current program, as this class set it
    GLuint program = 0;
    std::map<std::string, GLint, std::less<>> uniforms;
    std::vector<Value> values;  // a few per program, kept from frame to frame
};

}  // namespace Platform
