#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Blink(Ref<GameObject> go) {
//       co_await WaitSeconds{0.5};
//       if (go) go->SetActive(false);
//   }
//   runner.StartRoutine(Blink(obj));
//
// Awaitables: NextFrame{} (resumes on the next frame, even at time scale 0),
// WaitSeconds{s} (scaled time), WaitRealtime{s} (unscaled time), and another
// Routine (runs it to completion as a sub-routine). A routine started with
// StartRoutine runs at once up to its first wait, inside the call. A wait of t
// seconds resumes on the first later frame at which the time since the wait
// began is at least t. Stopped routines and routines of a destroyed runner end
// with their coroutine frames destroyed (locals' destructors run).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace ink {

struct RoutineState;

// Identifies one routine object from its creation on; zero is none. Unlike a
// coroutine frame's address, an id is never reused by a later routine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        // Coroutine frames come from per-size free lists, so a warm game starts
        // and ends routines without heap allocations.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        RoutineState* root = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        uint64_t id = NextId();

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Kept by a caller that may stop this routine after starting it.
    RoutineId id() const { return handle_ ? RoutineId{handle_.promise().id} : RoutineId{}; }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it as a sub-routine: inline up to its first wait,
    // then the caller resumes when it finishes.
    bool await_ready() const noexcept { return done(); }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume();

private:
    static uint64_t NextId() {
        static uint64_t next = 0;
        return ++next;
    }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind : uint8_t { None, NextFrame, Scaled, Unscaled };

// What a suspended routine is waiting for; kept per top-level routine.
struct RoutineState {
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine, resumed next
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;  // frame the wait began; never resumed on that frame
    double waitStart = 0;   // clock at the wait's start (scaled or unscaled)
    double waitSeconds = 0;
};

namespace detail {
RoutineState& CurrentRootOf(std::coroutine_handle<Routine::promise_type> h);
void BeginWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::BeginWait(h, WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::BeginWait(h, WaitKind::Scaled, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::BeginWait(h, WaitKind::Unscaled, seconds);
    }
    void await_resume() const noexcept {}
};

}  // namespace ink
