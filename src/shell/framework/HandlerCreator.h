#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace paigow::shell {

// Makes a new handler of one platform, seen as the manager's handler
// interface. Stored per platform in a HandlerMap, so only the chosen
// platform's handler is ever made.
template <typename Handler>
class HandlerCreator {
public:
    using Factory = std::function<std::unique_ptr<Handler>()>;

    explicit HandlerCreator(Factory makeHandler) : factory(std::move(makeHandler)) {}

    // For handlers that need nothing to be made.
    template <typename Concrete>
    static HandlerCreator Of() {
        return HandlerCreator([] { return std::make_unique<Concrete>(); });
    }

    std::unique_ptr<Handler> Create() const { return factory ? factory() : nullptr; }

private:
    Factory factory;
};

}  // namespace paigow::shell
