#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "shell/framework/CurrentPlatform.h"
#include "shell/framework/HandlerCreator.h"

namespace paigow::shell {

// A manager's platform text → handler factory.
template <typename Handler>
class HandlerMap {
public:
    using Entry = std::pair<const std::string, HandlerCreator<Handler>>;

    HandlerMap() = default;
    HandlerMap(std::initializer_list<Entry> entries) : creators(entries) {}

    // Replaces the platform's factory, if it had one.
    void Set(std::string platform, HandlerCreator<Handler> creator) {
        creators.insert_or_assign(std::move(platform), std::move(creator));
    }
    bool Contains(std::string_view platform) const { return creators.contains(platform); }

    // A new handler for the platform; null when the map has none for it.
    std::unique_ptr<Handler> Create(std::string_view platform) const {
        auto it = creators.find(platform);
        return it == creators.end() ? nullptr : it->second.Create();
    }
    std::unique_ptr<Handler> Create(const CurrentPlatform& current) const {
        return Create(current.platform());
    }

private:
    std::map<std::string, HandlerCreator<Handler>, std::less<>> creators;
};

}  // namespace paigow::shell
