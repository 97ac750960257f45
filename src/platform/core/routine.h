#pragma once
// Timed routines: C++20 coroutines started by a component and owned by the
// engine. A routine ends with its component: stop-all, deactivation of the
// object and destruction all destroy its frame, so a routine never resumes
// into a dead component.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);   // scaled time; frozen at time scale 0
//       co_await NextFrame();
//       co_await Child();                // runs another routine to its end
//   }
//   StartCoroutine(this, Blink());
//
// GCC 12 destroys temporaries of a co_await operand twice. Conditions that
// capture anything with a destructor (a shared_ptr, a string) must be named
// before they are awaited: `WaitUntil w([p] {...}); co_await w;`.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

class Component;
struct RoutineEntry;

/// The return type of a coroutine routine.
class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, nullptr); }

    /// Awaiting a routine runs it as a child; the awaiting routine continues when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
    Handle h_;
};

/// Identifies a started routine, for StopCoroutine.
class RoutineId {
public:
    RoutineId() = default;
    bool running() const;

private:
    friend RoutineId StartCoroutine(Component*, Routine);
    friend void StopCoroutine(const RoutineId&);
    std::weak_ptr<RoutineEntry> entry_;
};

/// Starts a routine owned by `owner`; it runs at once up to its first wait.
RoutineId StartCoroutine(Component* owner, Routine r);
void StopCoroutine(const RoutineId& id);
void StopAllCoroutines(Component* owner);

enum class WaitKind {
    None,
    ScaledSeconds,
    RealSeconds,
    NextFrame,
    EndOfFrame,
    FixedStep,
    Condition
};

namespace detail {
void SetWait(WaitKind kind, double until, std::function<bool()> cond);
}

/// Waits for scaled seconds; frozen while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
/// Waits for real (unscaled) seconds.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
/// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        detail::SetWait(WaitKind::NextFrame, 0, {});
    }
    void await_resume() const noexcept {}
};
/// Resumes after this frame has been drawn.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        detail::SetWait(WaitKind::EndOfFrame, 0, {});
    }
    void await_resume() const noexcept {}
};
/// Resumes after the next fixed (physics) step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        detail::SetWait(WaitKind::FixedStep, 0, {});
    }
    void await_resume() const noexcept {}
};
/// Resumes in the first routine phase in which the condition holds.
struct WaitUntil {
    std::function<bool()> cond;
    explicit WaitUntil(std::function<bool()> c) : cond(std::move(c)) {}
    bool await_ready() const { return cond(); }
    void await_suspend(std::coroutine_handle<>) {
        detail::SetWait(WaitKind::Condition, 0, std::move(cond));
    }
    void await_resume() const noexcept {}
};
/// Resumes once the condition no longer holds.
struct WaitWhile {
    std::function<bool()> cond;
    explicit WaitWhile(std::function<bool()> c) : cond(std::move(c)) {}
    bool await_ready() const { return !cond(); }
    void await_suspend(std::coroutine_handle<>) {
        auto c = std::move(cond);
        detail::SetWait(WaitKind::Condition, 0, [c] { return !c(); });
    }
    void await_resume() const noexcept {}
};

/// Engine side: resume the routines waiting for a phase.
namespace routines {
void RunFramePhase();  // next frame, scaled and real seconds, conditions
void RunFixedPhase();  // after a fixed step
void RunEndOfFramePhase();
/// Destroys every routine (engine shutdown).
void Clear();
int Count();
}  // namespace routines

}  // namespace eng
