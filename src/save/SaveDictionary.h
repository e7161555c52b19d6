#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paigow::save {

// The save as text: key names to value texts, in the order they were added,
// which is also the order of the save text.
class SaveDictionary {
public:
    using Entry = std::pair<std::string, std::string>;

    SaveDictionary() = default;
    SaveDictionary(std::initializer_list<Entry> entries);

    // A key added again takes the new value and keeps its first position.
    void Set(std::string_view key, std::string_view value);
    bool Contains(std::string_view key) const { return index.find(key) != index.end(); }
    // The value of key, or null when the key is absent.
    const std::string* Find(std::string_view key) const;

    std::size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }

    // Same entries in the same order.
    friend bool operator==(const SaveDictionary& a, const SaveDictionary& b) {
        return a.entries == b.entries;
    }

private:
    std::vector<Entry> entries;
    std::map<std::string, std::size_t, std::less<>> index;
};

}  // namespace paigow::save
