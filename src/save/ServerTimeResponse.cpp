/*
 * Builds the two outcomes of a time lookup; a failure is simply the default object, whose
 * WasSuccess is false.
 */
#include "save/ServerTimeResponse.h"

namespace paigow::save {

ServerTimeResponse ServerTimeResponse::Success(engine::DateTime time) {
    ServerTimeResponse response;
    response.DateTime = time;
    response.WasSuccess = true;
    return response;
}

ServerTimeResponse ServerTimeResponse::Failiure() {
    return ServerTimeResponse{};
}

}  // namespace paigow::save
