#pragma once

#include <string>

namespace paigow::engine {
class JsonValue;
}

namespace paigow::shell {

// One language spoken in the player's country, as the location lookup tells it.
struct Language {
    std::string code;
    std::string name;
    std::string native;

    static Language FromJson(const engine::JsonValue& json);
};

}  // namespace paigow::shell
