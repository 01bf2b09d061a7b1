#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
struct Clock;

// Timed tasks owned by components, and invokes of registered operations by name.
// A task is first checked in the frame after it was scheduled and runs in scheduling order.
class Timers {
public:
    using TaskId = uint64_t;

    explicit Timers(const Clock& clock) : clock_(clock) {}

    TaskId Schedule(Component* owner, float delay, std::function<void()> action, bool realTime = false);
    void Invoke(Component* owner, const std::string& operation, float delay);
    void InvokeRepeating(Component* owner, const std::string& operation, float delay, float period);
    void CancelInvoke(const Component* owner, const std::string& operation = {});
    bool IsInvoking(const Component* owner, const std::string& operation = {}) const;
    void Cancel(TaskId id);

    // The owner's node left the hierarchy's active part: its scheduled tasks are dropped for good.
    void DropScheduledTasksOf(Component* owner);

    // Step 5 of the frame.
    void RunDue();
    size_t PendingCount() const;

private:
    struct Task {
        TaskId id;
        Ref<Component> owner;
        std::function<void()> action;  // empty for invokes by name
        std::string operation;
        double dueAt;
        float period;  // > 0: repeating invoke
        uint64_t scheduledFrame;
        bool realTime;
        bool byName;
        bool dead;
    };
    double Now(bool realTime) const;
    void Release(Task& task);
    void Compact();

    const Clock& clock_;
    std::vector<Task> tasks_;
    TaskId nextId_ = 1;
};

}  // namespace engine
