/*
 * Answers a client's request for title data by walking the stored entries and copying the
 * permitted ones into a JSON object.
 */
#include "cloud/core/TitleDataCalls.h"

#include <algorithm>

#include "cloud/core/JsonBody.h"
#include "cloud/core/TitleDataRules.h"

namespace paigow::cloud {

nlohmann::json TitleDataCalls::Get(CallContext& call) const {
    const std::optional<std::vector<std::string>> keys = JsonBody(call.body).TextList("Keys");
    nlohmann::json data = nlohmann::json::object();
    for (const TitleDataEntry& entry : call.store.TitleData()) {
        // Internal keys stay hidden even when their entry is marked client visible.
        if (!entry.clientVisible || TitleDataRules::AlwaysInternal(entry.key)) continue;
        // An absent or empty list asks for everything.
        if (keys && !keys->empty() &&
            std::find(keys->begin(), keys->end(), entry.key) == keys->end()) {
            continue;
        }
        data[entry.key] = entry.value;
    }
    return {{"Data", data}};
}

}  // namespace paigow::cloud
