// The counting definitions of the GL functions, each handing the call on to the driver's.
#include "platform/desktop/GlCallCounter.h"

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace Platform {
namespace {

// Running totals from program start that nothing here resets, so the figure for one frame is the
// difference of two readings: 1500 before and 1620 after make 120 calls.
std::uint64_t calls = 0;
// Grows only together with calls, so it can never be the larger of the two.
std::uint64_t draws = 0;

// A draw is added to both totals: three glEnable calls and one glDrawArrays leave calls 4 higher
// and draws 1 higher. The increments are not atomic, so the wrappers below must stay on one
// thread.
void Count(bool draw) {
    ++calls;
    if (draw) ++draws;
}

// The driver's function of that name: the next definition after this program's. The GL
// library is linked to the program, so it is always there.
template <typename Function>
Function Real(const char* name) {
    // RTLD_NEXT starts the search after the object that holds this code. A plain lookup by name
    // could find the wrapper itself, which would then call itself without end.
    void* found = dlsym(RTLD_NEXT, name);
    // The wrappers call the result without testing it, so a missing function has to stop the
    // program here, with its name printed, and not later as a jump to a null pointer.
    if (!found) {
        std::fprintf(stderr, "RENDER: the GL library has no %s\n", name);
        std::abort();
    }
    // dlsym gives an untyped pointer; the cast is right only if Function is the type of the
    // function called name, so each wrapper must use the same GL name in decltype and in the
    // string.
    return reinterpret_cast<Function>(found);
}

}  // namespace

// Includes the draws, so calls that do not draw are GetCalls() minus GetDraws().
std::uint64_t GlCallCounter::GetCalls() {
    return calls;
}

// Counts draw commands, not triangles or instances: one command for 500 instances adds 1.
std::uint64_t GlCallCounter::GetDraws() {
    return draws;
}

}  // namespace Platform

using Platform::Count;
using Platform::Real;

extern "C" {

// The pattern the wrappers below share: count, find the driver's function on the first call, then
// pass the arguments on unchanged. C linkage gives the definition the plain symbol name that the
// renderer's calls link to.
void GL_APIENTRY glDisable(GLenum cap) {
    Count(false);
    // A function-local static is set once, on the first call, so later calls pay no dlsym search.
    // Taking the type from the header's own declaration keeps the pointer's signature in step with
    // it.
    static const auto real = Real<decltype(&glDisable)>("glDisable");
    real(cap);
}

// Binding 0, which unbinds, counts like any other bind.
void GL_APIENTRY glBindVertexArray(GLuint array) {
    Count(false);
    static const auto real = Real<decltype(&glBindVertexArray)>("glBindVertexArray");
    real(array);
}

// Enabling what is already enabled still counts: the totals are of calls, not of state changes.
void GL_APIENTRY glEnable(GLenum cap) {
    Count(false);
    static const auto real = Real<decltype(&glEnable)>("glEnable");
    real(cap);
}

// Changes what later draws and clears write but draws nothing itself, so it goes into the call
// total alone.
void GL_APIENTRY glDepthMask(GLboolean flag) {
    Count(false);
    static const auto real = Real<decltype(&glDepthMask)>("glDepthMask");
    real(flag);
}

// With a buffer bound to GL_ARRAY_BUFFER, pointer is a byte offset into that buffer and not an
// address, so it must be passed on and never read here.
void GL_APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                       GLsizei stride, const void* pointer) {
    Count(false);
    static const auto real = Real<decltype(&glVertexAttribPointer)>("glVertexAttribPointer");
    real(index, size, type, normalized, stride, pointer);
}

// Later buffer uploads and attribute pointers depend on this binding, so the call is forwarded at
// once and in order.
void GL_APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
    Count(false);
    static const auto real = Real<decltype(&glBindBuffer)>("glBindBuffer");
    real(target, buffer);
}

// Queries count too: the GlWindow constructor reads its sample figures through here, which puts
// two calls in the total before any frame is drawn.
void GL_APIENTRY glGetIntegerv(GLenum pname, GLint* data) {
    Count(false);
    static const auto real = Real<decltype(&glGetIntegerv)>("glGetIntegerv");
    real(pname, data);
}

// One call however many names are asked for: n of 8 adds 1, not 8.
void GL_APIENTRY glGenBuffers(GLsizei n, GLuint* buffers) {
    Count(false);
    static const auto real = Real<decltype(&glGenBuffers)>("glGenBuffers");
    real(n, buffers);
}

// Zeros in the list are left for the driver, which ignores them.
void GL_APIENTRY glDeleteBuffers(GLsizei n, const GLuint* buffers) {
    Count(false);
    static const auto real = Real<decltype(&glDeleteBuffers)>("glDeleteBuffers");
    real(n, buffers);
}

// Acts on the unit last chosen with glActiveTexture, so the two calls must reach the driver in the
// order they were made.
void GL_APIENTRY glBindTexture(GLenum target, GLuint texture) {
    Count(false);
    static const auto real = Real<decltype(&glBindTexture)>("glBindTexture");
    real(target, texture);
}

// The rectangle is in pixels of the drawable, which on a high-density display can differ from the
// window size.
void GL_APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    Count(false);
    static const auto real = Real<decltype(&glViewport)>("glViewport");
    real(x, y, width, height);
}

// Here count is the number of vectors, not of floats; GlProgram::Set passes 1 with two floats
// behind value.
void GL_APIENTRY glUniform2fv(GLint location, GLsizei count, const GLfloat* value) {
    Count(false);
    static const auto real = Real<decltype(&glUniform2fv)>("glUniform2fv");
    real(location, count, value);
}

// Applies to the texture bound at that moment, so a texture set up with four parameters adds four
// calls.
void GL_APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    Count(false);
    static const auto real = Real<decltype(&glTexParameteri)>("glTexParameteri");
    real(target, pname, param);
}

// The switch is kept in the bound vertex array object, so the order after glBindVertexArray
// matters.
void GL_APIENTRY glEnableVertexAttribArray(GLuint index) {
    Count(false);
    static const auto real =
        Real<decltype(&glEnableVertexAttribArray)>("glEnableVertexAttribArray");
    real(index);
}

// Counted apart from the enabling call, so a pair of them adds 2.
void GL_APIENTRY glDisableVertexAttribArray(GLuint index) {
    Count(false);
    static const auto real =
        Real<decltype(&glDisableVertexAttribArray)>("glDisableVertexAttribArray");
    real(index);
}

// A null data pointer is valid and reserves size bytes without filling them, so the wrapper must
// not look behind it.
void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    Count(false);
    static const auto real = Real<decltype(&glBufferData)>("glBufferData");
    real(target, size, data, usage);
}

// GlProgram::Set comes here for three-component values, and only when the value has changed, so a
// repeated one adds nothing.
void GL_APIENTRY glUniform3fv(GLint location, GLsizei count, const GLfloat* value) {
    Count(false);
    static const auto real = Real<decltype(&glUniform3fv)>("glUniform3fv");
    real(location, count, value);
}

// Decides which winding is the front, which glCullFace then relies on.
void GL_APIENTRY glFrontFace(GLenum mode) {
    Count(false);
    static const auto real = Real<decltype(&glFrontFace)>("glFrontFace");
    real(mode);
}

// GL keeps a deleted shader alive while it is attached to a program, which is why GlProgram::Build
// can call this straight after linking.
void GL_APIENTRY glDeleteShader(GLuint shader) {
    Count(false);
    static const auto real = Real<decltype(&glDeleteShader)>("glDeleteShader");
    real(shader);
}

// Framebuffer 0 is the window's own, so returning to the screen costs a counted call as well.
void GL_APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
    Count(false);
    static const auto real = Real<decltype(&glBindFramebuffer)>("glBindFramebuffer");
    real(target, framebuffer);
}

// Takes the 16 floats of a matrix from GlProgram::Set; with transpose off they are read column by
// column, the order in which glm stores them.
void GL_APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                    const GLfloat* value) {
    Count(false);
    static const auto real = Real<decltype(&glUniformMatrix4fv)>("glUniformMatrix4fv");
    real(location, count, transpose, value);
}

// Sets how later pixel transfers step through client memory, so it has to arrive before the upload
// or read it is meant for.
void GL_APIENTRY glPixelStorei(GLenum pname, GLint param) {
    Count(false);
    static const auto real = Real<decltype(&glPixelStorei)>("glPixelStorei");
    real(pname, param);
}

// Writes n names to arrays, which the caller must have made large enough.
void GL_APIENTRY glGenVertexArrays(GLsizei n, GLuint* arrays) {
    Count(false);
    static const auto real = Real<decltype(&glGenVertexArrays)>("glGenVertexArrays");
    real(n, arrays);
}

// Deleting the bound vertex array puts the binding back to 0 in the driver.
void GL_APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint* arrays) {
    Count(false);
    static const auto real = Real<decltype(&glDeleteVertexArrays)>("glDeleteVertexArrays");
    real(n, arrays);
}

// Deleted textures are unbound by the driver from the units of the current context, with no extra
// calls counted here.
void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    Count(false);
    static const auto real = Real<decltype(&glDeleteTextures)>("glDeleteTextures");
    real(n, textures);
}

// Writes pixels but does not count as a draw: one glClear and ten glDrawArrays calls make 11 calls
// and 10 draws.
void GL_APIENTRY glClear(GLbitfield mask) {
    Count(false);
    static const auto real = Real<decltype(&glClear)>("glClear");
    real(mask);
}

// The factors have an effect only while GL_BLEND is enabled through glEnable.
void GL_APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    Count(false);
    static const auto real = Real<decltype(&glBlendFunc)>("glBlendFunc");
    real(sfactor, dfactor);
}

// Samplers take their texture unit number through this call. GlProgram::Set sends floats only, so
// its stored values know nothing of what is set here.
void GL_APIENTRY glUniform1i(GLint location, GLint v0) {
    Count(false);
    static const auto real = Real<decltype(&glUniform1i)>("glUniform1i");
    real(location, v0);
}

// With a pixel unpack buffer bound, pixels is an offset into it, so it is passed on unread.
void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                 GLsizei width, GLsizei height, GLenum format, GLenum type,
                                 const void* pixels) {
    Count(false);
    static const auto real = Real<decltype(&glTexSubImage2D)>("glTexSubImage2D");
    real(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

// Fixes size and format for the life of the texture; the contents come afterwards through
// glTexSubImage2D, each upload a call of its own.
void GL_APIENTRY glTexStorage2D(GLenum target, GLsizei levels, GLenum internalformat, GLsizei width,
                                GLsizei height) {
    Count(false);
    static const auto real = Real<decltype(&glTexStorage2D)>("glTexStorage2D");
    real(target, levels, internalformat, width, height);
}

// A shader that compiles costs GlProgram one call here, a failing one two, since the log length is
// asked for as well.
void GL_APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
    Count(false);
    static const auto real = Real<decltype(&glGetShaderiv)>("glGetShaderiv");
    real(shader, pname, params);
}

// Likewise one call for a program that links and two for one that does not.
void GL_APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
    Count(false);
    static const auto real = Real<decltype(&glGetProgramiv)>("glGetProgramiv");
    real(program, pname, params);
}

// Makes names only; a texture takes its type from the first glBindTexture.
void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    Count(false);
    static const auto real = Real<decltype(&glGenTextures)>("glGenTextures");
    real(n, textures);
}

// One of the three wrappers that pass true to Count. A draw function added later must do the same,
// or GetDraws() comes out too low.
void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    Count(true);
    static const auto real = Real<decltype(&glDrawArrays)>("glDrawArrays");
    real(mode, first, count);
}

// Has an effect only while GL_DEPTH_TEST is enabled.
void GL_APIENTRY glDepthFunc(GLenum func) {
    Count(false);
    static const auto real = Real<decltype(&glDepthFunc)>("glDepthFunc");
    real(func);
}

// A program still in use is only marked and goes once another is made current.
void GL_APIENTRY glDeleteProgram(GLuint program) {
    Count(false);
    static const auto real = Real<decltype(&glDeleteProgram)>("glDeleteProgram");
    real(program);
}

// Chooses the side to drop; the dropping itself is switched with GL_CULL_FACE.
void GL_APIENTRY glCullFace(GLenum mode) {
    Count(false);
    static const auto real = Real<decltype(&glCullFace)>("glCullFace");
    real(mode);
}

// The mask holds for glClear too, so it must be opened again before a full clear.
void GL_APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    Count(false);
    static const auto real = Real<decltype(&glColorMask)>("glColorMask");
    real(red, green, blue, alpha);
}

// Stores the colour alone; the pixels change at the next glClear.
void GL_APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    Count(false);
    static const auto real = Real<decltype(&glClearColor)>("glClearColor");
    real(red, green, blue, alpha);
}

// Called twice per GlProgram::Build that gets past compiling, once for each stage.
void GL_APIENTRY glAttachShader(GLuint program, GLuint shader) {
    Count(false);
    static const auto real = Real<decltype(&glAttachShader)>("glAttachShader");
    real(program, shader);
}

// Takes GL_TEXTURE0 + i and not the bare index i.
void GL_APIENTRY glActiveTexture(GLenum texture) {
    Count(false);
    static const auto real = Real<decltype(&glActiveTexture)>("glActiveTexture");
    real(texture);
}

// Divisor 0 steps the attribute per vertex, 1 per instance, which is what glDrawElementsInstanced
// builds on.
void GL_APIENTRY glVertexAttribDivisor(GLuint index, GLuint divisor) {
    Count(false);
    static const auto real = Real<decltype(&glVertexAttribDivisor)>("glVertexAttribDivisor");
    real(index, divisor);
}

// GlProgram::Use skips this call when the program is already current, so the count shows real
// switches made through that class.
void GL_APIENTRY glUseProgram(GLuint program) {
    Count(false);
    static const auto real = Real<decltype(&glUseProgram)>("glUseProgram");
    real(program);
}

// Separate from the glUniform2fv that GlProgram::Set uses; either form adds one call.
void GL_APIENTRY glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
    Count(false);
    static const auto real = Real<decltype(&glUniform2f)>("glUniform2f");
    real(location, v0, v1);
}

// The path of single floats from GlProgram::Set.
void GL_APIENTRY glUniform1f(GLint location, GLfloat v0) {
    Count(false);
    static const auto real = Real<decltype(&glUniform1f)>("glUniform1f");
    real(location, v0);
}

// Sets the uniform of the current program, so glUseProgram must come first.
void GL_APIENTRY glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    Count(false);
    static const auto real = Real<decltype(&glUniform4f)>("glUniform4f");
    real(location, v0, v1, v2, v3);
}

// The path of four-component values from GlProgram::Set.
void GL_APIENTRY glUniform4fv(GLint location, GLsizei count, const GLfloat* value) {
    Count(false);
    static const auto real = Real<decltype(&glUniform4fv)>("glUniform4fv");
    real(location, count, value);
}

// A null length means that the strings end in a zero byte, which is how GlProgram passes its
// source.
void GL_APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                                const GLint* length) {
    Count(false);
    static const auto real = Real<decltype(&glShaderSource)>("glShaderSource");
    real(shader, count, string, length);
}

// Limits glClear as well as draws while GL_SCISSOR_TEST is enabled.
void GL_APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    Count(false);
    static const auto real = Real<decltype(&glScissor)>("glScissor");
    real(x, y, width, height);
}

// Gives storage to the renderbuffer bound at that moment; calling it again replaces the old
// contents.
void GL_APIENTRY glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width,
                                       GLsizei height) {
    Count(false);
    static const auto real = Real<decltype(&glRenderbufferStorage)>("glRenderbufferStorage");
    real(target, internalformat, width, height);
}

// Reading into client memory makes the driver finish the drawing it depends on, so one counted
// call can take a long time.
void GL_APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                              GLenum type, void* pixels) {
    Count(false);
    static const auto real = Real<decltype(&glReadPixels)>("glReadPixels");
    real(x, y, width, height, format, type, pixels);
}

// Shifts depth values only while GL_POLYGON_OFFSET_FILL is enabled.
void GL_APIENTRY glPolygonOffset(GLfloat factor, GLfloat units) {
    Count(false);
    static const auto real = Real<decltype(&glPolygonOffset)>("glPolygonOffset");
    real(factor, units);
}

// Returns nothing about success; GlProgram::Build asks for GL_LINK_STATUS afterwards.
void GL_APIENTRY glLinkProgram(GLuint program) {
    Count(false);
    static const auto real = Real<decltype(&glLinkProgram)>("glLinkProgram");
    real(program);
}

// The result must go back unchanged, -1 included: GlProgram::Uniform stores it and GlProgram::Set
// ignores that location.
GLint GL_APIENTRY glGetUniformLocation(GLuint program, const GLchar* name) {
    Count(false);
    static const auto real = Real<decltype(&glGetUniformLocation)>("glGetUniformLocation");
    return real(program, name);
}

// length may be null when the caller does not want the written size, as in GlProgram.
void GL_APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length,
                                    GLchar* infoLog) {
    Count(false);
    static const auto real = Real<decltype(&glGetShaderInfoLog)>("glGetShaderInfoLog");
    real(shader, bufSize, length, infoLog);
}

// The driver writes at most bufSize characters, the closing zero among them.
void GL_APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length,
                                     GLchar* infoLog) {
    Count(false);
    static const auto real = Real<decltype(&glGetProgramInfoLog)>("glGetProgramInfoLog");
    real(program, bufSize, length, infoLog);
}

// The names get storage later, through glRenderbufferStorage.
void GL_APIENTRY glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    Count(false);
    static const auto real = Real<decltype(&glGenRenderbuffers)>("glGenRenderbuffers");
    real(n, renderbuffers);
}

// A new framebuffer has no attachments and cannot be drawn to until it is given some.
void GL_APIENTRY glGenFramebuffers(GLsizei n, GLuint* framebuffers) {
    Count(false);
    static const auto real = Real<decltype(&glGenFramebuffers)>("glGenFramebuffers");
    real(n, framebuffers);
}

// Texture 0 detaches what was there.
void GL_APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
                                        GLuint texture, GLint level) {
    Count(false);
    static const auto real = Real<decltype(&glFramebufferTexture2D)>("glFramebufferTexture2D");
    real(target, attachment, textarget, texture, level);
}

// Attaches to the framebuffer bound to target, so that bind must come first.
void GL_APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment,
                                           GLenum renderbuffertarget, GLuint renderbuffer) {
    Count(false);
    static const auto real =
        Real<decltype(&glFramebufferRenderbuffer)>("glFramebufferRenderbuffer");
    real(target, attachment, renderbuffertarget, renderbuffer);
}

// One draw whatever instancecount is: 100 instances in one call add 1 to each total, where 100
// separate draws would add 100.
void GL_APIENTRY glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type,
                                         const void* indices, GLsizei instancecount) {
    Count(true);
    static const auto real = Real<decltype(&glDrawElementsInstanced)>("glDrawElementsInstanced");
    real(mode, count, type, indices, instancecount);
}

// With an element buffer bound, indices is a byte offset into it and not an address. Counts as one
// draw for any number of indices.
void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    Count(true);
    static const auto real = Real<decltype(&glDrawElements)>("glDrawElements");
    real(mode, count, type, indices);
}

// Adds one call for the whole list.
void GL_APIENTRY glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
    Count(false);
    static const auto real = Real<decltype(&glDeleteRenderbuffers)>("glDeleteRenderbuffers");
    real(n, renderbuffers);
}

// If a listed framebuffer is bound, the driver goes back to framebuffer 0.
void GL_APIENTRY glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    Count(false);
    static const auto real = Real<decltype(&glDeleteFramebuffers)>("glDeleteFramebuffers");
    real(n, framebuffers);
}

// A result of 0 means failure and is handed back as it is.
GLuint GL_APIENTRY glCreateShader(GLenum type) {
    Count(false);
    static const auto real = Real<decltype(&glCreateShader)>("glCreateShader");
    return real(type);
}

// The new program is empty until shaders are attached and linked.
GLuint GL_APIENTRY glCreateProgram(void) {
    Count(false);
    static const auto real = Real<decltype(&glCreateProgram)>("glCreateProgram");
    return real();
}

// Errors are not returned; GlProgram's Compile asks for them through glGetShaderiv.
void GL_APIENTRY glCompileShader(GLuint shader) {
    Count(false);
    static const auto real = Real<decltype(&glCompileShader)>("glCompileShader");
    real(shader);
}

// The caller compares the result with GL_FRAMEBUFFER_COMPLETE, so it is returned untouched.
GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum target) {
    Count(false);
    static const auto real = Real<decltype(&glCheckFramebufferStatus)>("glCheckFramebufferStatus");
    return real(target);
}

// Replaces part of a buffer, so offset + size must lie within what glBufferData reserved.
void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                 const void* data) {
    Count(false);
    static const auto real = Real<decltype(&glBufferSubData)>("glBufferSubData");
    real(target, offset, size, data);
}

// Selects the renderbuffer that the next glRenderbufferStorage acts on.
void GL_APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    Count(false);
    static const auto real = Real<decltype(&glBindRenderbuffer)>("glBindRenderbuffer");
    real(target, renderbuffer);
}

// Copies pixels from the read to the draw framebuffer; like a clear it is left out of the draws.
void GL_APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                   GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                   GLenum filter) {
    Count(false);
    static const auto real = Real<decltype(&glBlitFramebuffer)>("glBlitFramebuffer");
    real(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

// Reading an error also clears it in the driver, so the wrapper asks just once and returns that
// answer; a second call would lose it.
GLenum GL_APIENTRY glGetError(void) {
    Count(false);
    static const auto real = Real<decltype(&glGetError)>("glGetError");
    return real();
}

// Copies from the read framebuffer into the bound texture, and counts as a call but not a draw.
void GL_APIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                     GLint x, GLint y, GLsizei width, GLsizei height) {
    Count(false);
    static const auto real = Real<decltype(&glCopyTexSubImage2D)>("glCopyTexSubImage2D");
    real(target, level, xoffset, yoffset, x, y, width, height);
}

// Blocks until the GPU is done, so its cost is waiting that a count cannot show.
void GL_APIENTRY glFinish(void) {
    Count(false);
    static const auto real = Real<decltype(&glFinish)>("glFinish");
    real();
}

// Pushes queued commands out without waiting for them to finish.
void GL_APIENTRY glFlush(void) {
    Count(false);
    static const auto real = Real<decltype(&glFlush)>("glFlush");
    real();
}

// Tells the driver that the contents may be dropped, so nothing may rely on them afterwards.
void GL_APIENTRY glInvalidateFramebuffer(GLenum target, GLsizei numAttachments,
                                         const GLenum* attachments) {
    Count(false);
    static const auto real = Real<decltype(&glInvalidateFramebuffer)>("glInvalidateFramebuffer");
    real(target, numAttachments, attachments);
}

// Picks the source for glReadPixels, blits and texture copies that follow.
void GL_APIENTRY glReadBuffer(GLenum src) {
    Count(false);
    static const auto real = Real<decltype(&glReadBuffer)>("glReadBuffer");
    real(src);
}

}  // extern "C"
