// A linked GLSL ES 3.00 program and its uniform locations. Compile and link errors are
// logged with the driver's message ("RENDER: ..."), and the program then reads as not
// valid so its pass draws nothing. Needs the GL context current; main thread only.
#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <string>
#include <string_view>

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
    void Use() const { glUseProgram(program); }
    // The uniform's location (cached), or -1 when the program has no such active uniform.
    GLint Uniform(const char* uniformName);

private:
    GLuint program = 0;
    std::map<std::string, GLint, std::less<>> uniforms;
};

}  // namespace Platform
