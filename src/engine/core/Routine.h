#pragma once
// Routines: C++20 coroutines owned by a behaviour. Starting one runs its first
// step at once; it can wait for game-time seconds, the next frame or another
// Routine. The world resumes waiting Routines once per frame, in start order.
#include <coroutine>
#include <memory>

namespace engine {

class Behaviour;
struct RoutineState;

struct WaitForSeconds {
    float seconds;
};
struct NextFrame {};

// Handle of a running Routine; empty when default-constructed.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const;
    explicit operator bool() const { return state_ != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

  private:
    std::shared_ptr<RoutineState> state_;
};

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(const RoutineHandle& other);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_{};
};

enum class RoutineWait { None, Seconds, Frame, Other };

// Scheduler-side state of one Routine.
struct RoutineState {
    Routine::Handle handle{};
    Behaviour* owner = nullptr;
    std::shared_ptr<struct LifeToken> ownerLife;
    RoutineWait wait = RoutineWait::None;
    double wakeTime = 0;
    long wakeFrame = 0;
    std::shared_ptr<RoutineState> waitingOn;
    bool finished = false;
    bool resuming = false;
    ~RoutineState();
    // Ends the Routine; the frame is freed now, or after the step in progress.
    void stop();
    void resume();
};

}  // namespace engine
