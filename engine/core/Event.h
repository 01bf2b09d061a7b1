#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A multicast notification. Handlers run in subscription order; a handler may subscribe or
// unsubscribe others (or itself) while the event is being invoked.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Handler handler) {
        Id id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(Id id) {
        for (auto& entry : handlers_)
            if (entry.id == id) entry.id = 0;
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        size_t count = handlers_.size();  // handlers added meanwhile wait for the next invocation
        for (size_t i = 0; i < count; ++i) {
            if (handlers_[i].id == 0) continue;
            Handler handler = handlers_[i].handler;  // a copy: the list may grow meanwhile
            handler(args...);
        }
        if (--depth_ == 0) Compact();
    }

    size_t Count() const {
        return std::count_if(handlers_.begin(), handlers_.end(), [](auto& e) { return e.id != 0; });
    }
    void Clear() {
        for (auto& entry : handlers_) entry.id = 0;
        if (depth_ == 0) Compact();
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    void Compact() {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](auto& e) { return e.id == 0; }),
                        handlers_.end());
    }
    std::vector<Entry> handlers_;
    Id nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
