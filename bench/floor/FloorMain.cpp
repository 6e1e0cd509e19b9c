// The floor of the windowed game's frame figures: the same window and GL path (SDL2, an
// OpenGL ES 3 context through EGL, the same frame pacing and the same accounting as the
// game's --stats), each frame clearing the window and drawing one triangle. What the game
// costs above these figures is its own.
//   lift_floor [--seconds S] [--stats]
// Runs frames until S seconds after launch (default 9, about as long as a --stats run of
// the game), then with --stats prints one line of the same figures as lift_game --stats.
#include "engine/Log.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/GlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FRAME_RATE = 60;

const char* const VERTEX_SOURCE = R"(#version 300 es
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

const char* const FRAGMENT_SOURCE = R"(#version 300 es
precision mediump float;
out vec4 color;
void main() { color = vec4(0.95, 0.55, 0.2, 1.0); }
)";

// One triangle in the middle of the window, in clip coordinates.
constexpr GLfloat TRIANGLE[] = {-0.5f, -0.4f, 0.5f, -0.4f, 0.0f, 0.5f};

// The window's events; false once it is asked to close.
bool PumpEvents() {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) open = false;
    return open;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point launched = Clock::now();
    CLI::App app{
        "The floor of the game's frame figures: a window clearing and drawing one triangle"};
    double seconds = 9.0;
    bool stats = false;
    app.add_option("--seconds", seconds, "seconds after launch at which the program ends")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--stats", stats,
                 "print frame-time percentiles, draw calls and peak memory at exit, as the "
                 "game's --stats does");
    CLI11_PARSE(app, argc, argv);

    Platform::GlWindow::Options options;
    options.title = "Lifting Game floor";
    std::unique_ptr<Platform::GlWindow> window;
    try {
        window = std::make_unique<Platform::GlWindow>(options);
    } catch (const std::runtime_error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    Platform::GlProgram program;
    if (!program.Build("floor", VERTEX_SOURCE, FRAGMENT_SOURCE)) return 1;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(TRIANGLE), TRIANGLE, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    Platform::FrameStats frameStats;
    Clock::time_point firstFrameShown{};
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / FRAME_RATE));
    const Clock::time_point end = launched + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(seconds));
    // The game's frame, step for step: events, the draw, its CPU time taken before the
    // present, the present, then the wait for the frame rate.
    while (Clock::now() < end) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = Platform::FrameStats::GetThreadCpuSeconds();
        if (!PumpEvents()) break;
        const double glStart = Platform::FrameStats::GetThreadCpuSeconds();
        const glm::ivec2 size = window->GetDrawableSize();
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.12f, 0.14f, 0.18f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        program.Use();
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        const double cpuEnd = Platform::FrameStats::GetThreadCpuSeconds();
        window->Swap();
        if (firstFrameShown == Clock::time_point{}) firstFrameShown = Clock::now();
        const double cpu = cpuEnd - cpuStart;
        frameStats.Record(std::chrono::duration<double>(Clock::now() - start).count(), 1, cpu,
                          cpu - (cpuEnd - glStart));
        std::this_thread::sleep_until(start + frame);
    }
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
    program.Release();

    if (stats) {
        const double firstFrameMs =
            firstFrameShown == Clock::time_point{}
                ? 0.0
                : std::chrono::duration<double, std::milli>(firstFrameShown - launched).count();
        std::cout << "STATS: " << frameStats.Describe() << ", first frame " << firstFrameMs
                  << " ms after launch\n";
    }
    Engine::Log::Info("FLOOR: {} frames in {:.1f} s", frameStats.GetFrameCount(),
                      std::chrono::duration<double>(Clock::now() - launched).count());
    return 0;
}
