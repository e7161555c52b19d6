#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "save/IpStackResponse.h"
#include "save/ServerTimeResponse.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// The location lookup: where the device's address is and what time it is
// there. One GET of "/check" on the lookup's host, over the context's
// engine::HttpClient. Reached as context.Service<save::IpStackAPI>().
class IpStackAPI {
public:
    // Device only: the address's offset from UTC, as "[-]hh:mm:ss", written
    // by every lookup that tells it.
    static constexpr std::string_view utcOffsetKey = "utcOffsetKey";

    struct Settings {
        // "https://host[:port]" (or http://); no path.
        std::string host;
        // 32 lowercase hexadecimal characters. Sent in the query string
        // only; never written to the log.
        std::string accessKey;
    };

    explicit IpStackAPI(engine::Context& context);

    // Refuses (with a logged error, keeping the settings it had) a host
    // that is not http(s):// with no path, or a key of any other shape:
    // the key becomes part of the request's URL.
    bool Configure(Settings settings);
    bool IsConfigured() const { return !settings.host.empty(); }
    // The lookup's address, access key included; empty when not set up.
    // Whoever sends it keeps it out of the log.
    std::string CheckUrl() const;

    // onDone receives IpStackResponse::Error() when the lookup could not be
    // made (no settings, no HTTP client), got no answer, an HTTP error or an
    // empty body, or when the body tells no time zone offset. Without a
    // request to make, onDone runs before this returns.
    void GetIpStackInfoAsync(std::function<void(const IpStackResponse&)> onDone);
    // The address's wall-clock time when inLocalTime, else UTC (the
    // wall-clock time minus gmt_offset); Failiure() when the lookup failed
    // or its current_time is not a time.
    void GetServerTimeAsync(bool inLocalTime,
                            std::function<void(const ServerTimeResponse&)> onDone);

    static ServerTimeResponse ToServerTime(const IpStackResponse& response, bool inLocalTime);

private:
    void Finish(int status, bool completed, std::string_view body,
                const std::function<void(const IpStackResponse&)>& onDone);

    engine::Context& context;
    Settings settings;
};

}  // namespace paigow::save
