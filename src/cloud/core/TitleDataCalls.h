#pragma once

#include <nlohmann/json.hpp>

#include "cloud/core/CallContext.h"

namespace paigow::cloud {

// The title data a client may see.
class TitleDataCalls {
public:
    // {Keys?} -> {Data{key: value}}, client-visible keys only.
    nlohmann::json Get(CallContext& call) const;
};

}  // namespace paigow::cloud
