/*
 * Runs coroutines that pause for a frame or a time. Start wraps a coroutine in an entry and
 * resumes it up to its first wait; BeginWait writes into that entry which coroutine is suspended
 * and until when; Tick resumes those whose wait is over. Stopping only marks an entry. Compact
 * later destroys the marked frames, but not while ticking_ counts a pass or a resume in progress,
 * because the coroutine being run or the list being walked would vanish underneath.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/core/Failure.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace ink {
namespace {
RoutineScheduler* g_current = nullptr;
// Waits that end on an exact multiple of the frame time must not slip a frame
// because of rounding in the accumulated clock.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

namespace {
// Free lists of coroutine frames by size class (64-byte steps up to 2 KiB;
// larger frames go to the heap directly). Frames are made and ended on the game
// thread only. The lists are never destroyed, so a frame ended during static
// destruction still has somewhere to go.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 32;
struct FrameLists {
    std::vector<void*> lists[kFrameClasses];
};
FrameLists& Frames() {
    static FrameLists* frames = new FrameLists;
    return *frames;
}
// Rounds up to whole steps: 100 bytes give class 2, a 128-byte block kept in lists[1]; 2049 bytes
// give 33, past the last class. Blocks are allocated at the full class size because they may later
// serve any frame of that class.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kFrameClasses) return ::operator new(size);
    std::vector<void*>& list = Frames().lists[c - 1];
    if (list.empty()) return ::operator new(c * kFrameStep);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& list = Frames().lists[c - 1];
    // push_back may need memory and throw, which must not leave a noexcept function; the block
    // then goes back to the heap.
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

namespace detail {
void BeginWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds) {
    RoutineState* root = h.promise().root;
    if (!root) {
        std::fprintf(stderr, "a routine waited without being started on a routine runner\n");
        std::terminate();
    }
    root->leaf = h;
    root->wait = kind;
    root->waitFrame = Time::frameSerial();
    root->waitStart = kind == WaitKind::Unscaled ? Time::unscaledTime() : Time::time();
    root->waitSeconds = seconds;
}
}  // namespace detail

// Runs the child inside this call. The continuation is set only after the child has suspended: one
// that finishes at once finds none, returns here through the no-op coroutine, and the false result
// lets the parent go on without being resumed twice.
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    promise_type& p = handle_.promise();
    p.root = parent.promise().root;
    handle_.resume();
    if (handle_.done()) return false;  // finished without waiting: the caller goes on at once
    p.continuation = parent;
    return true;
}

// Passes a child's exception on to the awaiting parent, so it climbs until a routine catches it or
// the top one stores it for Resume.
void Routine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

RoutineScheduler::RoutineScheduler() {
    if (!g_current) g_current = this;
}

RoutineScheduler::~RoutineScheduler() {
    // Clears before giving up g_current, so that destructors in the frames that call Current() do
    // not create the fallback.
    Clear();
    if (g_current == this) g_current = nullptr;
}

void RoutineScheduler::MakeCurrent() { g_current = this; }

RoutineScheduler& RoutineScheduler::Current() {
    if (!g_current) {
        static RoutineScheduler fallback;
        g_current = &fallback;
    }
    return *g_current;
}

// Ends the run for a routine that threw: "routine Blink of RoutineRunner on
// \"Launch\" failed: ...".
[[noreturn]] static void ReportFailure(const std::string& name, ObjectId owner, std::exception_ptr error) {
    std::string where = "routine ";
    where.append(name.empty() ? "(unnamed)" : name);
    if (auto* c = dynamic_cast<Component*>(Object::Resolve(owner)))
        where.append(" of ").append(c->typeName()).append(" on \"").append(c->name()).append("\"");
    try {
        std::rethrow_exception(error);
    } catch (...) {
        AbortRun(where);
    }
}

namespace {
// Holds ticking_ raised for a scope. It is a count, not a flag, since a routine resumed by Tick
// may start another, and the end of the inner scope must not let Compact run yet.
struct Counting {
    int& n;
    explicit Counting(int& c) : n(c) { ++n; }
    ~Counting() { --n; }
};
}  // namespace

RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine, std::string name) {
    if (!routine.valid() || routine.done()) return {};
    std::unique_ptr<Entry> entry;
    if (free_.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(free_.back());
        free_.pop_back();
        *entry = Entry{};
    }
    entry->id = nextId_++;
    entry->routine = routine.id();
    entry->owner = owner;
    entry->name = std::move(name);
    entry->top = routine.release();
    // The promise keeps a pointer into the entry, so entries live behind unique_ptr and stay put
    // when entries_ grows.
    entry->top.promise().root = &entry->state;
    entry->state.leaf = entry->top;
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    Resume(e);
    if (!ticking_) Compact();
    return handle;
}

void RoutineScheduler::Resume(Entry& e) {
    if (e.stopped || !e.top) return;
    e.state.wait = WaitKind::None;
    std::coroutine_handle<> leaf = e.state.leaf;
    {
        Counting ticking(ticking_);
        leaf.resume();
    }
    if (e.top.done()) {
        e.stopped = true;
        if (std::exception_ptr error = e.top.promise().error) ReportFailure(e.name, e.owner, error);
    }
}

bool RoutineScheduler::Ready(const Entry& e) const {
    if (e.stopped || !e.top || e.top.done()) return false;
    // A wait begun on frame 7 is first considered on frame 8, so even WaitSeconds{0} lets a frame
    // pass.
    if (Time::frameSerial() <= e.state.waitFrame) return false;
    switch (e.state.wait) {
        case WaitKind::None: return false;
        case WaitKind::NextFrame: return true;
        // With a start of 2.0 and a wait of 0.5, a clock at 2.49999995 already counts: 0.49999995
        // plus the epsilon exceeds 0.5.
        case WaitKind::Scaled: return Time::time() - e.state.waitStart + kTimeEpsilon >= e.state.waitSeconds;
        case WaitKind::Unscaled:
            return Time::unscaledTime() - e.state.waitStart + kTimeEpsilon >= e.state.waitSeconds;
    }
    return false;
}

void RoutineScheduler::Tick() {
    {
        Counting ticking(ticking_);
        // Entries appended during the pass lie past n, and none are removed because Compact
        // returns early, so index i stays valid.
        size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = *entries_[i];
            if (e.owner && !Object::Resolve(e.owner)) {
                e.stopped = true;  // its runner is gone
                continue;
            }
            if (Ready(e)) Resume(e);
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (ticking_) return;
    // Destroying a frame can run destructors that start or stop routines: take the
    // finished entries out first (keeping the order of the others), then destroy them.
    std::vector<std::unique_ptr<Entry>> finished;
    finished.swap(finished_);  // reuses the storage; a nested Compact gets its own
    size_t kept = 0;
    // Closes the gaps in place: for A, stopped B, C, the survivors land in slots 0 and 1 and kept
    // ends at 2.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->stopped)
            finished.push_back(std::move(entries_[i]));
        else
            entries_[kept++] = std::move(entries_[i]);
    }
    entries_.resize(kept);
    for (auto& e : finished) {
        // Destroying the top frame also ends a sub-routine whose Routine object lives in that
        // frame.
        if (e->top) e->top.destroy();
        e->top = {};
        free_.push_back(std::move(e));
    }
    finished.clear();
    if (finished_.capacity() < finished.capacity()) finished_.swap(finished);
}

// During a pass this only marks: a routine that stops itself runs on to its next suspension and is
// not resumed again.
void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) e->stopped = true;
    Compact();
}

void RoutineScheduler::StopByRoutineId(ObjectId owner, RoutineId routine) {
    if (!routine) return;
    for (auto& e : entries_)
        if (e->owner == owner && e->routine == routine) e->stopped = true;
    Compact();
}

void RoutineScheduler::StopByName(ObjectId owner, const std::string& name) {
    for (auto& e : entries_)
        if (e->owner == owner && e->name == name) e->stopped = true;
    Compact();
}

void RoutineScheduler::StopAll(ObjectId owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    Compact();
}

// A stopped entry can stay listed until Compact runs, so the flag is checked as well as the id.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->id == handle.id && !e->stopped; });
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) e->stopped = true;
    int saved = ticking_;
    ticking_ = 0;
    Compact();
    ticking_ = saved;
}

}  // namespace ink
