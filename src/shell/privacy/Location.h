#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/privacy/Language.h"

namespace paigow::engine {
class JsonValue;
}

namespace paigow::shell {

// What the location lookup tells of the player's country. A member the
// answer leaves out, or gives as the wrong kind, is empty.
struct Location {
    std::optional<int> geoname_id;
    std::string capital;
    std::vector<Language> languages;
    std::string country_flag;
    std::string country_flag_emoji;
    std::string country_flag_emoji_unicode;
    std::string calling_code;
    // Whether the country is in the European Union, when the answer says so
    // with a true or false.
    std::optional<bool> is_eu;

    static Location FromJson(const engine::JsonValue& json);
};

}  // namespace paigow::shell
