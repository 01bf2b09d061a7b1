/*
 * Keeps one list of timed tasks and runs those that are due each time RunDue is called. Callbacks
 * and invokes by name share the list, but only callbacks are counted in the owner's pendingTasks_.
 * Cancelling just marks a task dead, so positions in the list hold while a running task cancels
 * others; RunDue erases the dead ones at its end.
 */
#include "engine/core/Timers.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

double Timers::Now(bool realTime) const { return realTime ? clock_.realTime : clock_.gameTime; }

Timers::TaskId Timers::Schedule(Component* owner, float delay, std::function<void()> action, bool realTime) {
    // Ids start at 1, so 0 tells the caller that nothing was scheduled.
    if (!owner || !action) return 0;
    TaskId id = nextId_++;
    tasks_.push_back(Task{id, owner, std::move(action), {}, Now(realTime) + std::max(0.0f, delay), 0.0f,
                          clock_.frameCount, realTime, false, false});
    ++owner->pendingTasks_;
    return id;
}

void Timers::Invoke(Component* owner, const std::string& operation, float delay) {
    InvokeRepeating(owner, operation, delay, 0.0f);
}

void Timers::InvokeRepeating(Component* owner, const std::string& operation, float delay, float period) {
    if (!owner) return;
    if (!owner->HasOperation(operation)) {
        Log::Warning("Invoke: " + operation + " is not an operation of " + owner->Name());
        return;
    }
    // Invokes by name run on game time. A period of 0 marks a single call, and negative delays or
    // periods count as 0.
    tasks_.push_back(Task{nextId_++, owner, {}, operation, clock_.gameTime + std::max(0.0f, delay),
                          std::max(0.0f, period), clock_.frameCount, false, true, false});
}

void Timers::Release(Task& task) {
    // Makes a second release harmless: the owner's count drops once per task, even when Cancel
    // meets a task that is already dead.
    if (task.dead) return;
    task.dead = true;
    if (!task.byName)
        if (Component* owner = task.owner.Get()) --owner->pendingTasks_;
}

void Timers::CancelInvoke(const Component* owner, const std::string& operation) {
    // An empty operation matches every live invoke of the owner.
    for (Task& task : tasks_)
        if (!task.dead && task.byName && task.owner.Get() == owner && (operation.empty() || task.operation == operation))
            Release(task);
}

bool Timers::IsInvoking(const Component* owner, const std::string& operation) const {
    for (const Task& task : tasks_)
        if (!task.dead && task.byName && task.owner.Get() == owner && (operation.empty() || task.operation == operation))
            return true;
    return false;
}

void Timers::Cancel(TaskId id) {
    for (Task& task : tasks_)
        if (task.id == id) Release(task);
}

void Timers::DropScheduledTasksOf(Component* owner) {
    for (Task& task : tasks_)
        if (!task.dead && !task.byName && task.owner.Get() == owner) Release(task);
}

size_t Timers::PendingCount() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.dead && t.owner.Get(); });
}

void Timers::RunDue() {
    // Tasks added while running have this frame's number and wait for the next frame.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        if (tasks_[i].dead) continue;
        Component* owner = tasks_[i].owner.Get();
        if (!owner) {
            tasks_[i].dead = true;
            continue;
        }
        if (tasks_[i].scheduledFrame >= clock_.frameCount) continue;
        if (Now(tasks_[i].realTime) < tasks_[i].dueAt) continue;
        if (tasks_[i].byName) {
            // Copied because the call may grow tasks_ and move the string it came from.
            std::string operation = tasks_[i].operation;
            // Steps from the due time and not from now, so lateness does not add up: due at 1.0
            // with period 0.5 and run at 1.2, it is next due at 1.5. One pass makes at most one
            // call per task, so missed periods are caught up in later frames.
            if (tasks_[i].period > 0.0f)
                tasks_[i].dueAt += tasks_[i].period;
            else
                tasks_[i].dead = true;
            owner->CallOperation(operation);  // may append tasks: index, not reference
        } else {
            // Moved out and released before the call, so the callable survives tasks_ growing and
            // the owner's count no longer includes this task while it runs.
            std::function<void()> action = std::move(tasks_[i].action);
            Release(tasks_[i]);
            action();
        }
    }
    Compact();
}

void Timers::Compact() {
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return t.dead; }), tasks_.end());
}

}  // namespace engine
