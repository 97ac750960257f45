#include "platform/core/routine.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace eng {

struct RoutineEntry {
    Handle<Component> owner;
    // Only compared, never dereferenced, since the component may be gone.
    Component* ownerRaw = nullptr;
    std::vector<Routine::Handle> stack;  // the running routine is at the back
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> cond;
    bool running = false;
    bool stopped = false;
    bool justStarted = false;  // started during the current phase: wait for the next one

    void DestroyFrames() {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
        stack.clear();
    }
    ~RoutineEntry() { DestroyFrames(); }
};

namespace {
std::vector<std::shared_ptr<RoutineEntry>> g_entries;
// The entries by owner, so that a component going away stops its own routines without
// a look at everybody's (a list of ten thousand rows, each downloading its picture).
std::unordered_multimap<Component*, RoutineEntry*> g_byOwner;
RoutineEntry* g_current = nullptr;

void Unindex(RoutineEntry* e) {
    auto [from, to] = g_byOwner.equal_range(e->ownerRaw);
    for (auto it = from; it != to; ++it)
        if (it->second == e) {
            g_byOwner.erase(it);
            return;
        }
}

// Resumes the top of the entry's stack until it waits or the stack is empty.
void Step(RoutineEntry& e) {
    // Resuming may start another routine, which runs a nested Step; restoring the saved pointer
    // puts later waits on the right entry again.
    RoutineEntry* saved = g_current;
    g_current = &e;
    e.running = true;
    e.wait = WaitKind::None;
    e.cond = nullptr;
    while (!e.stack.empty() && !e.stopped) {
        Routine::Handle top = e.stack.back();
        top.resume();
        if (e.stopped) break;
        if (top.done()) {
            // The top finished; a pushed child would sit above it, so find it.
            auto it = std::find(e.stack.begin(), e.stack.end(), top);
            if (it != e.stack.end()) e.stack.erase(it);
            top.destroy();
            continue;  // resume the parent, if any
        }
        if (e.wait != WaitKind::None) break;
        // No wait set: the routine pushed a child; run it next.
    }
    e.running = false;
    g_current = saved;
    // A frame cannot be destroyed while it executes, so a stop made from inside takes effect once
    // control is back here.
    if (e.stopped) e.DestroyFrames();
}

bool Due(const RoutineEntry& e) {
    switch (e.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::ScaledSeconds:
            return Time::time >= e.until;
        case WaitKind::RealSeconds:
            return Time::unscaledTime >= e.until;
        case WaitKind::Condition:
            return e.cond && e.cond();
        default:
            return false;
    }
}

template <class Pred>
void RunPhase(Pred due) {
    auto snapshot = g_entries;
    for (auto& e : snapshot) {
        if (e->stopped || e->stack.empty()) continue;
        if (!e->owner) {
            e->stopped = true;
            continue;
        }
        if (e->justStarted) continue;
        if (due(*e)) Step(*e);
    }
    for (auto& e : g_entries) e->justStarted = false;
    std::erase_if(g_entries, [](const auto& e) {
        if (!e->stopped && !e->stack.empty()) return false;
        Unindex(e.get());
        return true;
    });
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("routine ended by an exception: ") + ex.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
    // Ends the whole entry, so parents awaiting the failed child do not continue.
    if (g_current) g_current->stopped = true;
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    // Outside Step there is no entry to run the child, so it is dropped, and false lets the
    // awaiting routine continue at once.
    if (!g_current) {
        child.destroy();
        return false;
    }
    g_current->stack.push_back(child);
    return true;
}

bool RoutineId::running() const {
    auto e = entry_.lock();
    return e && !e->stopped && !e->stack.empty();
}

RoutineId StartCoroutine(Component* owner, Routine r) {
    RoutineId id;
    auto h = r.release();
    if (!h || !owner) {
        if (h) h.destroy();
        return id;
    }
    // A component on an inactive object cannot run routines.
    if (!owner->gameObject()->activeInHierarchy()) {
        h.destroy();
        return id;
    }
    auto e = std::make_shared<RoutineEntry>();
    e->owner = owner;
    e->ownerRaw = owner;
    e->stack.push_back(h);
    e->justStarted = true;
    g_entries.push_back(e);
    g_byOwner.emplace(owner, e.get());
    id.entry_ = e;
    Step(*e);
    return id;
}

void StopCoroutine(const RoutineId& id) {
    auto e = id.entry_.lock();
    if (!e || e->stopped) return;
    e->stopped = true;
    if (!e->running) e->DestroyFrames();
}

void StopAllCoroutines(Component* owner) {
    auto [from, to] = g_byOwner.equal_range(owner);
    std::vector<RoutineEntry*> mine;
    for (auto it = from; it != to; ++it) mine.push_back(it->second);
    for (RoutineEntry* e : mine)
        if (!e->stopped) {
            e->stopped = true;
            if (!e->running) e->DestroyFrames();
        }
}

namespace detail {
void SetWait(WaitKind kind, double until, std::function<bool()> cond) {
    if (!g_current) return;
    g_current->wait = kind;
    g_current->until = until;
    g_current->cond = std::move(cond);
}
}  // namespace detail

void WaitForSeconds::await_suspend(std::coroutine_handle<>) const {
    // At time 10 a wait of 0.5 gives 10.5, and a frame phase at or past that resumes the routine;
    // a wait of zero still lasts until a later phase.
    detail::SetWait(WaitKind::ScaledSeconds, Time::time + seconds, {});
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) const {
    detail::SetWait(WaitKind::RealSeconds, Time::unscaledTime + seconds, {});
}

namespace routines {
void RunFramePhase() {
    RunPhase(Due);
}
void RunFixedPhase() {
    RunPhase([](const RoutineEntry& e) { return e.wait == WaitKind::FixedStep; });
}
void RunEndOfFramePhase() {
    // A routine started this frame that waits for the end of the frame resumes now.
    for (auto& e : g_entries)
        if (e->wait == WaitKind::EndOfFrame) e->justStarted = false;
    RunPhase([](const RoutineEntry& e) { return e.wait == WaitKind::EndOfFrame; });
}
void Clear() {
    for (auto& e : g_entries) e->stopped = true;
    g_entries.clear();
    g_byOwner.clear();
}
int Count() {
    int n = 0;
    for (auto& e : g_entries)
        if (!e->stopped && !e->stack.empty()) ++n;
    return n;
}
}  // namespace routines

}  // namespace eng
