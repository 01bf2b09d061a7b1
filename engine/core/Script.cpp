#include "engine/core/Script.h"

#include "engine/core/Engine.h"
#include "engine/core/ScriptList.h"

namespace engine {

Script::~Script() {
    if (list_) list_->Remove(this);
}

void Script::Schedule(float delay, std::function<void()> action, bool realTime) {
    Engine::Current().GetTimers().Schedule(this, delay, std::move(action), realTime);
}

void Script::Invoke(const std::string& operation, float delay) {
    Engine::Current().GetTimers().Invoke(this, operation, delay);
}

void Script::InvokeRepeating(const std::string& operation, float delay, float period) {
    Engine::Current().GetTimers().InvokeRepeating(this, operation, delay, period);
}

void Script::CancelInvoke(const std::string& operation) {
    Engine::Current().GetTimers().CancelInvoke(this, operation);
}

bool Script::IsInvoking(const std::string& operation) const {
    return Engine::Current().GetTimers().IsInvoking(this, operation);
}

}  // namespace engine
