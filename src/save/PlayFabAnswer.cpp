/*
 * Turns the cloud service's HTTP answers into typed results or errors. Open comes first: it checks
 * that the service was reached, that the body is JSON and that the status fits, then returns the
 * inner data object or a PlayFabError. The other readers take that data object and pick out one
 * kind of result. They reject an answer whose essential fields are missing or of the wrong type,
 * while details such as optional times are left unknown. Times all go through ParseUtc, which
 * accepts one strict UTC form.
 */
#include "save/PlayFabAnswer.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace paigow::save {

namespace {

using engine::JsonValue;

constexpr int HttpOk = 200;

// Reads exactly count digits and leaves out untouched on failure. The digit check comes first
// because from_chars alone would accept a minus sign or stop early: "-1" and "1x" are both refused
// here. The callers ask for two or four digits, which always fit an int.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    std::from_chars(text.data() + at, text.data() + at + count, out);
    return true;
}

// An optional time: absent or unreadable both read as unknown, since no
// caller acts on a time it cannot read.
std::optional<engine::DateTime> OptionalTime(const JsonValue& value) {
    return PlayFabAnswer::ParseUtc(value.AsString());
}

std::optional<std::uint32_t> Version(const JsonValue& value) {
    const std::optional<std::int64_t> number = value.AsInteger();
    // The range is checked before the cast, which would otherwise wrap: 4294967295 is accepted,
    // but 4294967296 would turn into version 0.
    if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*number);
}

std::optional<PlayerProfile> Profile(const JsonValue& profile) {
    if (!profile.IsObject()) return std::nullopt;
    PlayerProfile read;
    read.PlayerId = profile["PlayerId"].AsString();
    read.Created = OptionalTime(profile["Created"]);
    const JsonValue& locations = profile["Locations"];
    for (std::size_t i = 0; i < locations.Size(); ++i) {
        const JsonValue& location = locations[i];
        // A location that is not an object is skipped, and the rest of the profile is still used.
        if (!location.IsObject()) continue;
        read.Locations.push_back(
            {location["CountryCode"].AsString(), OptionalTime(location["LastLogin"])});
    }
    return read;
}

}  // namespace

std::variant<JsonValue, PlayFabError> PlayFabAnswer::Open(const CloudTransport::Answer& answer) {
    if (!answer.reached) {
        PlayFabError error;
        error.Error = PlayFabErrorCode::ConnectionError;
        error.ErrorMessage = answer.failure.empty() ? "the service did not answer" : answer.failure;
        return error;
    }
    const std::optional<JsonValue> body = JsonValue::Parse(answer.body);
    // The body is parsed before the status is looked at, so a page from something between the game
    // and the service is reported as malformed whatever its status.
    if (!body || !body->IsObject()) return Malformed(answer.status, "the answer is not JSON");
    if (answer.status == HttpOk) {
        const JsonValue& data = (*body)["data"];
        if (!data.IsObject()) return Malformed(answer.status, "the answer holds no data");
        // Returned as a copy, since the parsed body ends with this function.
        return data;
    }
    const std::optional<std::int64_t> number = (*body)["errorCode"].AsInteger();
    // An error code outside the range of int is treated as no code at all; the cast below would
    // change its value.
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        return Malformed(answer.status, "the answer is neither a result nor an error");
    }
    PlayFabError error;
    error.Error = PlayFabErrorCodeOf(static_cast<int>(*number));
    error.HttpCode = answer.status;
    error.ErrorMessage = (*body)["errorMessage"].AsString();
    const std::optional<std::int64_t> wait = (*body)["retryAfterSeconds"].AsInteger();
    if (wait && *wait > 0) {
        // Capped at one day, 86400 seconds: a wait of 100000 becomes 86400. The cap also makes the
        // cast to int fit. Zero or a negative wait leaves the field as it was.
        error.RetryAfterSeconds = static_cast<int>(std::min<std::int64_t>(*wait, 24 * 3600));
    }
    return error;
}

// Uses the same error code as a call that got no answer, so callers treat both alike; the HTTP
// status and the text tell them apart.
PlayFabError PlayFabAnswer::Malformed(int httpCode, std::string_view what) {
    PlayFabError error;
    error.Error = PlayFabErrorCode::ConnectionError;
    error.HttpCode = httpCode;
    error.ErrorMessage = "not the service's answer: " + std::string(what);
    return error;
}

std::optional<LoginResult> PlayFabAnswer::Login(const JsonValue& data) {
    LoginResult result;
    result.PlayFabId = data["PlayFabId"].AsString();
    result.SessionTicket = data["SessionTicket"].AsString();
    // Without both there is no session to call with.
    if (result.PlayFabId.empty() || result.SessionTicket.empty()) return std::nullopt;
    result.EntityId = data["EntityToken"]["Entity"]["Id"].AsString();
    result.NewlyCreated = data["NewlyCreated"].AsBool();
    result.LastLoginTime = OptionalTime(data["LastLoginTime"]);
    // The session is good without them; an info part that cannot be read is
    // left unknown, as when it was not asked for.
    const JsonValue& payload = data["InfoResultPayload"];
    result.AccountInfo = AccountInfo(payload["AccountInfo"]);
    result.Profile = Profile(payload["PlayerProfile"]);
    return result;
}

std::optional<UserAccountInfo> PlayFabAnswer::AccountInfo(const JsonValue& info) {
    // An account without its id counts as unknown, even when other fields are present.
    if (!info.IsObject() || info["PlayFabId"].AsString().empty()) return std::nullopt;
    UserAccountInfo read;
    read.PlayFabId = info["PlayFabId"].AsString();
    read.Created = OptionalTime(info["Created"]);
    read.DisplayName = info["TitleInfo"]["DisplayName"].AsString();
    read.AvatarUrl = info["TitleInfo"]["AvatarUrl"].AsString();
    read.FacebookId = info["FacebookInfo"]["FacebookId"].AsString();
    // The mere presence of the object marks the link; its contents are not read.
    read.AppleLinked = info["AppleAccountInfo"].IsObject();
    return read;
}

// Gives either the full set of records or nothing. The version is required as well, so a result
// always carries the number its data belongs to.
std::optional<GetUserDataResult> PlayFabAnswer::UserData(const JsonValue& data) {
    const JsonValue& records = data["Data"];
    const std::optional<std::uint32_t> version = Version(data["DataVersion"]);
    if (!records.IsObject() || !version) return std::nullopt;
    GetUserDataResult result;
    result.DataVersion = *version;
    for (const auto& [key, record] : records.Members()) {
        // A record without its text is not skipped: the save sync would take
        // a missing save for an empty cloud and overwrite it.
        if (!(*record)["Value"].IsString()) return std::nullopt;
        result.Data[key] = {(*record)["Value"].AsString(), OptionalTime((*record)["LastUpdated"])};
    }
    return result;
}

std::optional<UpdateUserDataResult> PlayFabAnswer::UpdatedUserData(const JsonValue& data) {
    const std::optional<std::uint32_t> version = Version(data["DataVersion"]);
    if (!version) return std::nullopt;
    // Consumed starts out empty, which is what an answer without that list returns.
    UpdateUserDataResult result{*version, {}};
    // A service that names nothing consumed took nothing; one whose list
    // cannot be read is not believed about the rest either.
    const JsonValue& consumed = data["Consumed"];
    if (consumed.IsNull()) return result;
    if (!consumed.IsObject()) return std::nullopt;
    for (const auto& [key, value] : consumed.Members()) {
        if (!value->IsString()) return std::nullopt;
        result.Consumed[key] = value->AsString();
    }
    return result;
}

std::optional<GetTitleDataResult> PlayFabAnswer::TitleData(const JsonValue& data) {
    const JsonValue& values = data["Data"];
    if (!values.IsObject()) return std::nullopt;
    GetTitleDataResult result;
    for (const auto& [key, value] : values.Members()) {
        // One value that is not text rejects the whole answer, so a caller never receives part of
        // the title data.
        if (!value->IsString()) return std::nullopt;
        result.Data[key] = value->AsString();
    }
    return result;
}

std::optional<engine::DateTime> PlayFabAnswer::Time(const JsonValue& data) {
    return ParseUtc(data["Time"].AsString());
}

std::optional<std::string> PlayFabAnswer::DisplayName(const JsonValue& data) {
    // The type is tested, not the length: an empty name is a valid answer, a missing one is not.
    if (!data["DisplayName"].IsString()) return std::nullopt;
    return data["DisplayName"].AsString();
}

std::variant<ExecuteFunctionResult, PlayFabError> PlayFabAnswer::FunctionResult(
    const JsonValue& data, int httpCode) {
    // The call itself can succeed while the function it ran has failed, so this is checked before
    // any result is read. It is reported as UnknownError, which keeps it apart from the connection
    // errors made by Malformed.
    if (const JsonValue& failed = data["Error"]; !failed.IsNull()) {
        PlayFabError error;
        error.Error = PlayFabErrorCode::UnknownError;
        error.HttpCode = httpCode;
        error.ErrorMessage = "the function failed";
        if (const std::string message = failed["Message"].AsString(); !message.empty()) {
            error.ErrorMessage += ": " + message;
        }
        return error;
    }
    if (!data["FunctionName"].IsString()) {
        return Malformed(httpCode, "the function's answer has no name");
    }
    ExecuteFunctionResult result;
    result.FunctionName = data["FunctionName"].AsString();
    // A result that is text is passed on as that text; anything else as its JSON.
    const JsonValue& value = data["FunctionResult"];
    // Dump would put quotes around a text, so text is taken directly. A null or absent result
    // leaves FunctionResult at its initial value.
    if (value.IsString()) {
        result.FunctionResult = value.AsString();
    } else if (!value.IsNull()) {
        result.FunctionResult = value.Dump();
    }
    const std::optional<std::int64_t> elapsed = data["ExecutionTimeMilliseconds"].AsInteger();
    // A missing or negative duration is stored as 0.
    result.ExecutionTimeMilliseconds = elapsed && *elapsed > 0 ? *elapsed : 0;
    return result;
}

// Accepts only a full UTC time with a closing Z; an offset such as +01:00 is refused. The fields
// sit at fixed positions, which allows plain index checks.
std::optional<engine::DateTime> PlayFabAnswer::ParseUtc(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss, then .fraction, then Z.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Twenty characters are the 19 up to the seconds plus the Z. This test has to come first, as
    // it makes the indexing after it valid.
    if (text.size() < 20 || !ReadDigits(text, 0, 4, year) || text[4] != '-' ||
        !ReadDigits(text, 5, 2, month) || text[7] != '-' || !ReadDigits(text, 8, 2, day) ||
        text[10] != 'T' || !ReadDigits(text, 11, 2, hour) || text[13] != ':' ||
        !ReadDigits(text, 14, 2, minute) || text[16] != ':' || !ReadDigits(text, 17, 2, second) ||
        text.back() != 'Z') {
        return std::nullopt;
    }
    std::int64_t fractionTicks = 0;
    // What lies between the seconds and the Z: for "2024-03-05T10:20:30.25Z", 23 characters long,
    // these are the 3 characters ".25".
    const std::string_view rest = text.substr(19, text.size() - 20);
    if (!rest.empty()) {
        // The point must be followed by one to seven digits, hence a length of 2 to 8.
        if (rest[0] != '.' || rest.size() < 2 || rest.size() > 8) return std::nullopt;
        std::int64_t scale = engine::TimeSpan::TicksPerSecond;
        for (const char digit : rest.substr(1)) {
            if (digit < '0' || digit > '9') return std::nullopt;
            // Each digit is worth a tenth of the one before it. For ".25" that adds two tenths and
            // then five hundredths of TicksPerSecond, a quarter of a second, in whole numbers
            // without rounding through a float.
            scale /= 10;
            fractionTicks += (digit - '0') * scale;
        }
    }
    // Four digits can spell year 0000, so the lower bound is needed. The ranges are checked before
    // FromParts is given the values; a leap second written as 60 is refused.
    if (year < 1 || !engine::DateTime::IsValidDate(year, month, day) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    const engine::DateTime whole = engine::DateTime::FromParts(
        year, month, day, hour, minute, second, 0, engine::DateTime::Kind::Utc);
    // The fraction is added in ticks so that digits finer than a millisecond are kept.
    return engine::DateTime(whole.Ticks() + fractionTicks, engine::DateTime::Kind::Utc);
}

}  // namespace paigow::save
