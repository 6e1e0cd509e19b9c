// A timed routine: a C++ coroutine started on a component with Component::StartRoutine.
// Inside it, `co_await` one of the waits below:
//   co_await WaitForSeconds{2.f};          game seconds (follow the time scale)
//   co_await WaitForSecondsRealtime{2.f};  unscaled real seconds
//   co_await WaitForFixedUpdate{};         after the next fixed-rate tick
//   co_await NextFrame{};                  the next frame
//   co_await WaitUntil{[&] { return done; }};  the first frame the predicate holds
// Resumptions happen in the frame's routine phase (fixed waits in the fixed-tick phase).
// Write routines as member functions or free functions taking what they need by value: a
// lambda coroutine's captures die with the lambda object.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForFixedUpdate {};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

enum class WaitKind { None, GameSeconds, RealSeconds, FixedTick, Frame, Predicate };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.f;
        std::function<bool()> predicate;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) noexcept {
            return Set(WaitKind::GameSeconds, w.seconds);
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) noexcept {
            return Set(WaitKind::RealSeconds, w.seconds);
        }
        std::suspend_always await_transform(WaitForFixedUpdate) noexcept {
            return Set(WaitKind::FixedTick, 0.f);
        }
        std::suspend_always await_transform(NextFrame) noexcept {
            return Set(WaitKind::Frame, 0.f);
        }
        std::suspend_always await_transform(WaitUntil w) noexcept {
            predicate = std::move(w.predicate);
            return Set(WaitKind::Predicate, 0.f);
        }

    private:
        std::suspend_always Set(WaitKind kind, float s) noexcept {
            wait = kind;
            seconds = s;
            return {};
        }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    // Hands the coroutine to the scheduler, which then owns it.
    Handle Release() noexcept { return std::exchange(handle, nullptr); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

}  // namespace Engine
