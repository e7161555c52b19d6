#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace paigow::cards {

// A list of card GlobalIds stored inline. A hand holds at most seven cards, so no finding of
// the evaluators is longer; keeping the ids inline keeps the house way free of heap work.
class GlobalIdList {
public:
    static constexpr std::size_t Capacity = 7;

    using value_type = std::int32_t;
    using size_type = std::size_t;
    using const_iterator = const std::int32_t*;
    using iterator = const std::int32_t*;

    GlobalIdList() = default;
    GlobalIdList(std::initializer_list<std::int32_t> initial) {
        for (std::int32_t id : initial) push_back(id);
    }

    // Throws std::length_error past seven ids: a longer list means the caller broke the
    // seven-card limit, and silently dropping ids would give a wrong hand.
    void push_back(std::int32_t id) {
        if (count == Capacity) throw std::length_error("more than seven card ids in one list");
        ids[count++] = id;
    }
    void clear() { count = 0; }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::int32_t operator[](std::size_t index) const { return ids[index]; }
    std::int32_t front() const { return ids[0]; }
    std::int32_t back() const { return ids[count - 1]; }
    const std::int32_t* begin() const { return ids.data(); }
    const std::int32_t* end() const { return ids.data() + count; }

    bool Contains(std::int32_t id) const {
        for (std::size_t i = 0; i < count; ++i)
            if (ids[i] == id) return true;
        return false;
    }

    std::vector<std::int32_t> ToVector() const { return {begin(), end()}; }

    friend bool operator==(const GlobalIdList& a, const GlobalIdList& b) {
        if (a.count != b.count) return false;
        for (std::size_t i = 0; i < a.count; ++i)
            if (a.ids[i] != b.ids[i]) return false;
        return true;
    }

private:
    std::array<std::int32_t, Capacity> ids{};
    std::size_t count = 0;
};

}  // namespace paigow::cards
