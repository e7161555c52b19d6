/*
 * Fills a Language from a JSON object, reading its three members as strings.
 */
#include "shell/privacy/Language.h"

#include "engine/JsonValue.h"

namespace paigow::shell {

Language Language::FromJson(const engine::JsonValue& json) {
    return {json["code"].AsString(), json["name"].AsString(), json["native"].AsString()};
}

}  // namespace paigow::shell
