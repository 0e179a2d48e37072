/*
 * Lets a coroutine wait by writing its wake-up condition into the RoutineState its promise points
 * at, which must be set before the first resume. A scheduler reads that condition and calls
 * resume() when it holds. The frame belongs to the Routine until release(), then to the
 * RoutineState, which destroys it on finish or stop.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/services/Log.h"
#include "engine/core/Time.h"

namespace engine {

bool RoutineHandle::running() const {
    return state_ && !state_->finished;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("a Routine ended with an error: ") + e.what());
    } catch (...) {
        Log::error("a Routine ended with an unknown error");
    }
    if (state) state->finished = true;
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    if (state) {
        state->wait = RoutineWait::Seconds;
        state->wakeTime = Time::time + w.seconds;
    }
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    if (state) {
        state->wait = RoutineWait::Frame;
        // Awaited in frame 7, this is ready from frame 8.
        state->wakeFrame = Time::frameCount + 1;
    }
    return {};
}

std::suspend_always Routine::promise_type::await_transform(const RoutineHandle& other) {
    if (state) {
        state->wait = RoutineWait::Other;
        state->waitingOn = other.state();
    }
    return {};
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void RoutineState::stop() {
    finished = true;
    // A frame that is still executing must not be destroyed, so a Routine stopping itself is freed
    // by resume().
    if (!resuming && handle) {
        handle.destroy();
        handle = {};
    }
}

void RoutineState::resume() {
    if (finished || !handle) return;
    // Cleared before the step, so the wait it sets next survives.
    wait = RoutineWait::None;
    waitingOn.reset();
    resuming = true;
    handle.resume();
    resuming = false;
    if (handle.done()) finished = true;
    if (finished) {
        handle.destroy();
        handle = {};
    }
}

}  // namespace engine
