#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

// Items in the order they joined, each at most once. Joining and leaving cost O(1): a leaver's
// slot is emptied and the list closes its gaps the next time it is read, keeping the order.
template <class T>
class EnableOrderList {
public:
    void Join(T* item) {
        if (!item || slots_.count(item)) return;
        slots_.emplace(item, items_.size());
        items_.push_back(item);
    }

    void Leave(T* item) {
        auto it = slots_.find(item);
        if (it == slots_.end()) return;
        items_[it->second] = nullptr;
        slots_.erase(it);
        ++gaps_;
    }

    bool Contains(const T* item) const { return slots_.count(const_cast<T*>(item)) > 0; }
    size_t Size() const { return slots_.size(); }

    // Visits the members that had joined when the pass began, in joining order. Members may join
    // (visited from the next pass) or leave (skipped) while it runs.
    template <class Visit>
    void ForEach(Visit visit) {
        const size_t count = items_.size();
        for (size_t i = 0; i < count; ++i)
            if (T* item = items_[i]) visit(item);
        if (gaps_ > 0) CloseGaps();
    }

    // The members in joining order, without gaps.
    const std::vector<T*>& Items() const {
        if (gaps_ > 0) CloseGaps();
        return items_;
    }

private:
    void CloseGaps() const {
        size_t kept = 0;
        for (T* item : items_) {
            if (!item) continue;
            slots_[item] = kept;
            items_[kept++] = item;
        }
        items_.resize(kept);
        gaps_ = 0;
    }

    mutable std::vector<T*> items_;
    mutable std::unordered_map<T*, size_t> slots_;
    mutable size_t gaps_ = 0;
};

}  // namespace engine
