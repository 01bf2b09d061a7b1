/*
 * Advances top-level tweens once per frame and carries out kill, complete and placement requests
 * on them. Records live in a pool and are named by index in an active list; the player moves them
 * along their timelines, and Settle then turns the outcome into a kill, a pause or nothing.
 * Killing only marks a record: its slot is freed by Compact at the end of a frame's Tweens, so
 * references stay usable while callbacks run. Completion requests made from a tween's own callback
 * set flags on the record, which Settle acts on once the player has returned.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenPlayer.h"
#include "engine/tween/TweenPool.h"

namespace engine::tween {
namespace {

// Handles name their system by an id unique in the process, so that a handle kept past its engine
// (or read in another engine) reads as inactive.
std::atomic<uint32_t> nextSystemId{1};

}  // namespace

struct TweenSystem::Impl {
    // Relaxed order is enough, as the id only has to be unique and orders no other memory.
    explicit Impl(Engine& engine) : engine(engine), id(nextSystemId.fetch_add(1, std::memory_order_relaxed)) {}
    Engine& engine;
    uint32_t id;
    TweenPool pool;
    TweenPlayer player{pool};
    std::vector<uint32_t> active;  // top-level tweens in creation order (and some not yet compacted)
};

TweenSystem::TweenSystem(Engine& engine) : impl_(std::make_unique<Impl>(engine)) { impl_->active.reserve(256); }

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::FromId(uint32_t systemId) {
    if (!Engine::HasCurrent()) return nullptr;
    TweenSystem* system = Engine::Current().FindSystem<TweenSystem>();
    return system && system->impl_->id == systemId ? system : nullptr;
}

void TweenSystem::Tweens(float dt, float unscaledDt) {
    Impl& m = *impl_;
    const uint64_t frame = m.engine.GetClock().frameCount;
    // Indexed loop: callbacks may create tweens (appended, first moved next frame) or kill any.
    for (size_t i = 0; i < m.active.size(); ++i) {
        TweenRecord& r = m.pool.At(m.active[i]);
        // Children are moved by their sequence, and a completed record may stay listed when
        // autoKill is off, so both are passed over.
        if (!r.inUse || r.killed || r.parent != kNoTween || r.createdFrame == frame || r.completed) continue;
        const float step = r.realTime ? unscaledDt : dt;
        if (!r.playing || step <= 0.0f) {
            // A tween that does not move this frame never reaches the player, so its guards are
            // checked here; otherwise a paused one whose target is gone would stay listed.
            if (!m.player.TreeAlive(r)) m.player.MarkKilled(r);
            continue;
        }
        // An unplayed tween has time -1, so the clamp makes a first step of 0.02 land at 0.02
        // rather than -0.98.
        m.player.GotoTime(r, std::max(r.time, 0.0) + step);
        Settle(r);
    }
    Compact();
}

void TweenSystem::Settle(TweenRecord& r) {
    if (r.killed) return;
    if (r.completeRequested) {
        // Cleared first, because CompleteTween ends by calling Settle again and would otherwise
        // come back here without end.
        r.completeRequested = false;
        CompleteTween(r);
        return;
    }
    if (r.completed) {
        if (r.autoKill || r.killRequested)
            KillTween(r, false);
        else
            r.playing = false;
    } else if (r.killRequested) {
        KillTween(r, false);
    }
}

void TweenSystem::Compact() {
    Impl& m = *impl_;
    size_t kept = 0;
    // Indexed: releasing a record runs its callbacks' destructors, which may create tweens.
    for (size_t i = 0; i < m.active.size(); ++i) {
        const uint32_t index = m.active[i];
        TweenRecord& r = m.pool.At(index);
        if (!r.inUse || r.parent != kNoTween) continue;  // freed with a sequence, or played by one
        // A killed record that is still busy stays listed for a later pass, since its update or
        // callback has not returned yet.
        if (r.killed && r.busy == 0) {
            m.pool.Release(index);
            continue;
        }
        m.active[kept++] = index;
    }
    m.active.resize(kept);
}

bool TweenSystem::Involves(const TweenRecord& r, const Object* target) const {
    if (r.target.index != 0 && Object::Resolve(r.target) == target) return true;
    for (const SequenceItem& item : r.items)
        if (item.child != kNoTween && Involves(impl_->pool.At(item.child), target)) return true;
    return false;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    Impl& m = *impl_;
    int count = 0;
    const size_t existing = m.active.size();  // tweens created by completion callbacks stay
    for (size_t i = 0; i < existing; ++i) {
        TweenRecord& r = m.pool.At(m.active[i]);
        if (!r.inUse || r.killed || r.parent != kNoTween || !Involves(r, target)) continue;
        ++count;
        KillTween(r, complete);
    }
    return count;
}

int TweenSystem::KillAll(bool complete) {
    Impl& m = *impl_;
    int count = 0;
    const size_t existing = m.active.size();
    for (size_t i = 0; i < existing; ++i) {
        TweenRecord& r = m.pool.At(m.active[i]);
        if (!r.inUse || r.killed || r.parent != kNoTween) continue;
        ++count;
        KillTween(r, complete);
    }
    return count;
}

int TweenSystem::Complete(const Object* target) {
    if (!target) return 0;
    Impl& m = *impl_;
    int count = 0;
    const size_t existing = m.active.size();
    for (size_t i = 0; i < existing; ++i) {
        TweenRecord& r = m.pool.At(m.active[i]);
        if (!r.inUse || r.killed || r.parent != kNoTween || !Involves(r, target)) continue;
        ++count;
        CompleteTween(r);
    }
    return count;
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    const Impl& m = *impl_;
    for (uint32_t index : m.active) {
        const TweenRecord& r = m.pool.At(index);
        // Checking the guards hides a tween whose target died since the last frame pass; a
        // completed one kept with autoKill off still counts.
        if (r.inUse && !r.killed && r.parent == kNoTween && m.player.TreeAlive(r) && Involves(r, target))
            return true;
    }
    return false;
}

size_t TweenSystem::ActiveCount() const {
    const Impl& m = *impl_;
    return static_cast<size_t>(std::count_if(m.active.begin(), m.active.end(), [&m](uint32_t index) {
        const TweenRecord& r = m.pool.At(index);
        return r.inUse && !r.killed && r.parent == kNoTween && m.player.TreeAlive(r);
    }));
}

Tween TweenSystem::Add(std::unique_ptr<TweenDriver> driver, Object* target, float duration) {
    Impl& m = *impl_;
    TweenRecord& r = m.pool.Allocate(m.engine.GetClock().frameCount);
    r.driver = std::move(driver);
    // With 0 as the first argument, a negative duration and a NaN both become 0.
    r.duration = std::max(0.0f, duration);
    if (target) r.target = target->Handle();
    m.active.push_back(r.index);
    return Tween(TweenId{m.id, r.index, r.generation});
}

Sequence TweenSystem::AddSequence() {
    Impl& m = *impl_;
    TweenRecord& r = m.pool.Allocate(m.engine.GetClock().frameCount);
    r.isSequence = true;
    r.ease = Ease::Linear;
    m.active.push_back(r.index);
    return Sequence(TweenId{m.id, r.index, r.generation});
}

TweenRecord* TweenSystem::Record(const TweenId& id) {
    if (id.system != impl_->id) return nullptr;
    return impl_->pool.Find(id.index, id.generation);
}

bool TweenSystem::IsAlive(const TweenRecord& r) const {
    if (r.killed) return false;
    // A tween inside a sequence lives and dies with the outermost sequence.
    const TweenRecord* top = &r;
    while (top->parent != kNoTween) top = &impl_->pool.At(top->parent);
    return !top->killed && impl_->player.TreeAlive(*top);
}

void TweenSystem::KillTween(TweenRecord& r, bool complete) {
    if (r.killed) return;
    if (r.parent != kNoTween) {
        Log::Warning("tween: a tween inside a sequence is controlled by its sequence; kill ignored");
        return;
    }
    if (complete) {
        if (r.busy > 0) {  // from its own callback: finish once the callback returns
            r.completeRequested = true;
            r.killRequested = true;
            return;
        }
        CompleteTween(r);
        // Settle may have killed it already during completion, for instance through autoKill, and
        // onKill must not run twice.
        if (r.killed) return;
    }
    const bool targetGone = !impl_->player.TreeAlive(r);  // a quiet death: no callback
    // Marked before onKill runs, so a kill of the same tween from inside that callback returns at
    // the top instead of repeating.
    impl_->player.MarkKilled(r);
    if (r.onKill && !targetGone) {
        Callback keep = r.onKill;
        (*keep)();
    }
}

void TweenSystem::CompleteTween(TweenRecord& r) {
    if (r.killed) return;
    if (r.parent != kNoTween) {
        Log::Warning("tween: a tween inside a sequence is controlled by its sequence; complete ignored");
        return;
    }
    if (r.busy > 0) {
        r.completeRequested = true;
        return;
    }
    if (!r.completed) {
        // A finite loop count gives Span a real end: with delay 0.5, duration 2 and two loops
        // completed, loops becomes 3 and the jump goes to 0.5 + 2 * 3 = 6.5.
        if (r.Endless()) r.loops = CompletedLoops(r) + 1;  // end of the loop under way
        impl_->player.GotoTime(r, r.Span());
    }
    Settle(r);
}

int TweenSystem::CompletedLoops(const TweenRecord& r) const {
    // Inside the delay, the local time passed to PhaseAt would be negative.
    if (!r.started || r.time < r.delay) return 0;
    return impl_->player.PhaseAt(r, r.time - r.delay).completedCycles;
}

bool TweenSystem::Place(TweenRecord& sequence, const TweenId& childId, double at) {
    TweenRecord* child = Record(childId);
    const char* problem = nullptr;
    if (sequence.started)
        problem = "the sequence has already started";
    else if (!child)
        problem = "the tween is not alive";
    else if (child->started)
        problem = "the tween has already started";
    else if (child->parent != kNoTween)
        problem = "the tween is already in a sequence";
    // Climbs from the sequence through its parents. A child that gets this far has no parent, so a
    // match means it is the sequence itself or its outermost ancestor.
    for (const TweenRecord* up = &sequence; !problem && up; up = up->parent == kNoTween ? nullptr : &impl_->pool.At(up->parent))
        if (up == child) problem = "a sequence cannot contain itself";
    if (problem) {
        Log::Warning(std::string("tween: cannot place a tween in a sequence: ") + problem);
        return false;
    }
    if (child->Endless()) {
        Log::Warning("tween: endless loops inside a sequence play once");
        child->loops = 1;
    }
    // The child keeps its entry in the active list until Compact drops it; once parent is set, the
    // loops over that list skip it.
    child->parent = sequence.index;
    child->time = kNotPlayed;
    SequenceItem item;
    item.at = std::max(at, 0.0);
    item.child = child->index;
    // upper_bound puts the item after those with the same time, so equal times keep the order in
    // which they were placed: adding 1 to 0, 1, 2 makes it the third item.
    auto position = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                                     [](double time, const SequenceItem& other) { return time < other.at; });
    sequence.items.insert(position, std::move(item));
    // Grows to the child's end and never shrinks: a child at 1.5 with delay 0.25, duration 0.5 and
    // 2 loops ends at 2.75, so a sequence of length 2 becomes 2.75.
    sequence.duration = std::max(sequence.duration, std::max(at, 0.0) + child->Span());
    return true;
}

}  // namespace engine::tween
