/*
 * Builds the HTTP answers shared by the identity pages and recognises form posts. Each answer
 * starts in Uncached, which sets the no-store headers; Html, Redirect and OnlyAllows then append
 * their own.
 */
#include "cloud/identity/OAuthAnswer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace paigow::cloud {

namespace {

SidePage::Answer Uncached(int status, std::string contentType, std::string body) {
    SidePage::Answer answer;
    answer.status = status;
    answer.contentType = std::move(contentType);
    answer.body = std::move(body);
    // This assignment replaces the whole header list, so further headers must be appended after
    // Uncached returns.
    answer.headers = {{"Cache-Control", "no-store"}, {"Pragma", "no-cache"}};
    return answer;
}

}  // namespace

SidePage::Answer OAuthAnswer::Error(int status, std::string_view code) {
    return Json(status, nlohmann::json{{"error", std::string(code)}}.dump());
}

SidePage::Answer OAuthAnswer::Json(int status, std::string body) {
    return Uncached(status, "application/json", std::move(body));
}

SidePage::Answer OAuthAnswer::Html(int status, std::string body) {
    SidePage::Answer answer = Uncached(status, "text/html; charset=utf-8", std::move(body));
    // The page runs nothing and shows inside no other site's frame, so a
    // player's password is typed only where it seems to be.
    answer.headers.emplace_back("Content-Security-Policy",
                                "default-src 'none'; style-src 'unsafe-inline'; "
                                "frame-ancestors 'none'");
    // Repeats the frame ban for browsers that do not know frame-ancestors.
    answer.headers.emplace_back("X-Frame-Options", "DENY");
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
    return answer;
}

SidePage::Answer OAuthAnswer::Redirect(std::string location) {
    // 303 makes the browser follow with a GET, so the posted form, password included, is not sent
    // on to the new address.
    SidePage::Answer answer = Uncached(303, "text/plain; charset=utf-8", "");
    answer.headers.emplace_back("Location", std::move(location));
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
    return answer;
}

SidePage::Answer OAuthAnswer::Empty() {
    return Uncached(200, "text/plain; charset=utf-8", "");
}

SidePage::Answer OAuthAnswer::OnlyAllows(std::string_view methods) {
    SidePage::Answer answer = Error(405, "invalid_request");
    // HTTP requires a 405 to name the permitted methods in Allow.
    answer.headers.emplace_back("Allow", std::string(methods));
    return answer;
}

bool OAuthAnswer::IsForm(const SidePage::Request& request) {
    const std::string_view type = request.Header("Content-Type");
    // Parameters are cut off, so "application/x-www-form-urlencoded; charset=UTF-8" counts as a
    // form. Without a ';' find gives npos and the whole value is kept.
    const std::string_view media = type.substr(0, type.find(';'));
    constexpr std::string_view Form = "application/x-www-form-urlencoded";
    // Sizes are compared first because this std::equal takes no end for Form and would read past
    // it on a longer type. Only the request's side is lowered ('A', 65, becomes 97), so Form must
    // stay in lower case.
    return media.size() == Form.size() &&
           std::equal(media.begin(), media.end(), Form.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a) == b;
           });
}

}  // namespace paigow::cloud
