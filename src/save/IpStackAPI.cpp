/*
 * Asks a web service for the device's time zone and current time, and derives server time from the
 * answer. Configure has to accept a host and key first; without them, or without an HTTP client in
 * the context, a request ends at once with an error response. GetIpStackInfoAsync sends the
 * request and Finish sorts the outcome, stores the UTC offset on success and calls back.
 * GetServerTimeAsync wraps the same path and passes the answer through ToServerTime, so it stores
 * the offset too.
 */
#include "save/IpStackAPI.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Context.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "save/InvariantText.h"

namespace paigow::save {

namespace {

// Upper-case digits are refused. The characters left need no escaping in a query string.
bool IsAccessKey(std::string_view key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The scheme and authority only: the path and query are ours to add.
bool IsHost(std::string_view host) {
    std::string_view rest;
    if (host.starts_with("https://")) {
        rest = host.substr(8);
    } else if (host.starts_with("http://")) {
        rest = host.substr(7);
    } else {
        return false;
    }
    // Besides the path, this refuses a user part ('@'), spaces, control characters and anything
    // outside ASCII. A bare scheme with nothing after it fails as well.
    return !rest.empty() && std::none_of(rest.begin(), rest.end(), [](char c) {
        return c == '/' || c == '?' || c == '#' || c == '@' || c == '\\' ||
               static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f;
    });
}

}  // namespace

IpStackAPI::IpStackAPI(engine::Context& runContext) : context(runContext) {}

bool IpStackAPI::Configure(Settings wanted) {
    while (wanted.host.ends_with('/')) wanted.host.pop_back();
    if (!IsHost(wanted.host)) {
        context.GetLog().Error("The location lookup's host must be http(s)://host[:port]");
        return false;
    }
    if (!IsAccessKey(wanted.accessKey)) {
        context.GetLog().Error(
            "The location lookup's access key must be 32 lowercase hexadecimal characters");
        return false;
    }
    // Reached only when both checks have passed, so a refused call leaves the earlier settings
    // working.
    settings = std::move(wanted);
    return true;
}

std::string IpStackAPI::CheckUrl() const {
    if (!IsConfigured()) return {};
    return settings.host + "/check?access_key=" + settings.accessKey + "&output=json";
}

void IpStackAPI::GetIpStackInfoAsync(std::function<void(const IpStackResponse&)> onDone) {
    auto* http = context.Find<engine::HttpClient>();
    if (!IsConfigured() || http == nullptr) {
        context.GetLog().Warning("The location lookup is not set up");
        onDone(IpStackResponse::Error());
        return;
    }
    engine::HttpClient::Request request;
    request.url = CheckUrl();
    // The callback uses this object when the answer arrives, so it must outlive the request.
    http->Send(std::move(request),
               [this, onDone = std::move(onDone)](engine::HttpClient::Response response) {
                   Finish(response.status, response.completed, response.body, onDone);
               });
}

void IpStackAPI::Finish(int status, bool completed, std::string_view body,
                        const std::function<void(const IpStackResponse&)>& onDone) {
    // Without a completed exchange the status means nothing, so this is tested first.
    if (!completed) {
        onDone(IpStackResponse::Error());
        return;
    }
    if (status < 200 || status > 299) {
        context.GetLog().Warning("The location lookup answered HTTP " + std::to_string(status));
        onDone(IpStackResponse::Error());
        return;
    }
    const IpStackResponse response = IpStackResponse::FromBody(body);
    if (!response.IsError) {
        // Both values are read unchecked: a response that is not an error must carry a time zone
        // with an offset.
        const engine::TimeSpan offset =
            engine::TimeSpan::FromSeconds(*response.time_zone->gmt_offset);
        // Stored before onDone runs, so the callback can already read it. A failed lookup leaves
        // the previous offset in place.
        context.Store().SetString(utcOffsetKey, InvariantText::FormatTimeSpan(offset));
    }
    onDone(response);
}

void IpStackAPI::GetServerTimeAsync(bool inLocalTime,
                                    std::function<void(const ServerTimeResponse&)> onDone) {
    GetIpStackInfoAsync([inLocalTime, onDone = std::move(onDone)](const IpStackResponse& info) {
        onDone(ToServerTime(info, inLocalTime));
    });
}

ServerTimeResponse IpStackAPI::ToServerTime(const IpStackResponse& response, bool inLocalTime) {
    // The time is checked separately because a response can succeed with an offset and still have
    // no readable current_time.
    if (response.IsError || !response.time_zone || !response.time_zone->current_time ||
        !response.time_zone->gmt_offset) {
        return ServerTimeResponse::Failiure();
    }
    const engine::DateTime wallClock = *response.time_zone->current_time;
    if (inLocalTime)
        return ServerTimeResponse::Success(wallClock.WithKind(engine::DateTime::Kind::Local));
    // At 14:00 with an offset of 7200 seconds this gives 12:00 UTC; with -18000 it gives 19:00.
    const engine::DateTime utc =
        wallClock - engine::TimeSpan::FromSeconds(*response.time_zone->gmt_offset);
    return ServerTimeResponse::Success(utc.WithKind(engine::DateTime::Kind::Utc));
}

}  // namespace paigow::save
