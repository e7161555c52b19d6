#include "cloud/http/CorsPolicy.h"

#include <algorithm>

namespace paigow::cloud {

namespace {

// Every call is a POST after the browser's OPTIONS; GET is named beside them
// so that a read the service comes to answer by GET needs no change in the
// pages that call it. The game sends its body as JSON and its ticket
// in X-Authorization; the operator key is for operators' tools, not pages.
constexpr std::string_view CorsMethods = "POST, GET, OPTIONS";
constexpr std::string_view CorsRequestHeaders = "Content-Type, X-Authorization";
// Ten minutes: a browser asks again soon after the operator changes the
// list, and a game's calls rarely pay for a preflight.
constexpr std::string_view CorsMaxAgeSeconds = "600";

}  // namespace

CorsPolicy::CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {
    std::erase(origins_, std::string());
}

bool CorsPolicy::Allows(std::string_view origin) const {
    return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

CorsPolicy::Headers CorsPolicy::AnswerHeaders(std::string_view origin) const {
    if (!Allows(origin)) return {};
    // Vary: a cache between must not hand this answer to a page of another
    // origin, which would be refused it, or the other way round.
    return {{"Access-Control-Allow-Origin", std::string(origin)}, {"Vary", "Origin"}};
}

CorsPolicy::Headers CorsPolicy::PreflightHeaders(std::string_view origin) const {
    Headers headers = AnswerHeaders(origin);
    if (headers.empty()) return headers;
    headers.emplace_back("Access-Control-Allow-Methods", CorsMethods);
    headers.emplace_back("Access-Control-Allow-Headers", CorsRequestHeaders);
    headers.emplace_back("Access-Control-Max-Age", CorsMaxAgeSeconds);
    return headers;
}

}  // namespace paigow::cloud
