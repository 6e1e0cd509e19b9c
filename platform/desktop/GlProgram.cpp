// Shader compilation and linking with the drivers' messages logged.
#include "platform/desktop/GlProgram.h"

#include "engine/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <vector>

namespace Platform {

// One value shared by all GlProgram objects, which fits a single context; 0 stands for no known
// program.
GLuint GlProgram::current = 0;

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so an empty log still reads as an empty string below.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns 0 on failure, which is never a shader's name, so Build can test the result directly.
GLuint Compile(std::string_view name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    Engine::Log::Error(
        "RENDER: the {} shader of '{}' does not compile: {}; that part of the picture is not drawn",
        stage == GL_VERTEX_SHADER ? "vertex" : "fragment", name, InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    Release();
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    // Comes first, so a failed build leaves the object not valid and not holding the old program.
    Release();
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // After a vertex failure the fragment stage is not tried, so one error is logged.
    GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program no longer needs the shader objects; being attached, they go when the
    // program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Engine::Log::Error(
            "RENDER: the shaders of '{}' do not link: {}; that part of the picture is not drawn",
            name, InfoLog(p, true));
        glDeleteProgram(p);
        return false;
    }
    program = p;
    values.reserve(16);
    return true;
}

void GlProgram::Release() {
    if (program) glDeleteProgram(program);
    Forget();
}

void GlProgram::Forget() {
    // GL may give the number of a deleted program to a new one. Left in place, the old number
    // would make Use skip the switch to it.
    if (program != 0 && current == program) current = 0;
    program = 0;
    uniforms.clear();
    values.clear();
}

void GlProgram::Use() const {
    if (current == program) return;
    glUseProgram(program);
    current = program;
}

// Keeps one entry per location and compares all size floats: setting 0.5 twice sends one GL call,
// and 0.5 then 0.6 sends two.
void GlProgram::Set(GLint location, const float* data, int size) {
    if (location < 0) return;
    auto it = std::find_if(values.begin(), values.end(),
                           [location](const Value& v) { return v.location == location; });
    if (it == values.end()) {
        values.push_back({location, size, {}});
        // push_back may move the storage, so the iterator is taken afresh.
        it = values.end() - 1;
    } else if (it->size == size && std::equal(data, data + size, it->data.begin())) {
        return;
    }
    it->size = size;
    std::copy(data, data + size, it->data.begin());
    switch (size) {
        case 1:
            glUniform1f(location, data[0]);
            break;
        case 2:
            glUniform2fv(location, 1, data);
            break;
        case 3:
            glUniform3fv(location, 1, data);
            break;
        case 4:
            glUniform4fv(location, 1, data);
            break;
        // The remaining size is 16, a matrix.
        default:
            glUniformMatrix4fv(location, 1, GL_FALSE, data);
            break;
    }
}

GLint GlProgram::Uniform(const char* uniformName) {
    if (!program) return -1;
    if (auto it = uniforms.find(std::string_view(uniformName)); it != uniforms.end())
        return it->second;
    GLint location = glGetUniformLocation(program, uniformName);
    // A location of -1 is stored too, so an absent uniform is looked up in the driver once.
    uniforms.emplace(uniformName, location);
    return location;
}

}  // namespace Platform
