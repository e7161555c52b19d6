#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/Instant.h"

// The rows of the service's tables as the core reads and writes them, one
// plain record per table, whichever database holds them.
namespace paigow::cloud {

enum class AccountStatus { Active, Deleted, Deactivated };

struct Account {
    std::string playerId;  // 16 random hex characters
    std::string entityId;
    Instant createdAt{};
    std::optional<Instant> lastLoginAt;
    std::string displayName;  // empty until the player sets one
    std::string avatarUrl;
    AccountStatus status = AccountStatus::Active;
    std::optional<Instant> deletedAt;
    // When a deleted account's personal data is erased.
    std::optional<Instant> eraseAfter;
};

enum class IdentityKind { AndroidDevice, IosDevice, Facebook, Apple };

struct Identity {
    IdentityKind kind = IdentityKind::AndroidDevice;
    // The digest of the identifier: a device identifier is a bearer
    // credential, and a provider's subject is only ever looked up.
    std::string subjectHash;
    // The provider's own id of the player where the game shows it
    // (Facebook, Apple); empty for a device.
    std::string publicId;
    std::string playerId;
    Instant linkedAt{};
};

struct Session {
    std::string ticketHash;
    std::string playerId;
    IdentityKind loginKind = IdentityKind::AndroidDevice;
    std::string loginSubjectHash;
    Instant createdAt{};
    Instant expiresAt{};
    bool revoked = false;
};

enum class DataOwner { Client, Operator };

struct UserDataEntry {
    std::string playerId;
    std::string key;
    std::string value;
    DataOwner owner = DataOwner::Client;
    Instant updatedAt{};
};

// Two counters: the save's, which the game compares to find a conflict, and
// the operator keys', so an operator's gift never looks like a newer save.
struct DataVersions {
    std::int64_t save = 0;
    std::int64_t operatorData = 0;
};

struct TitleDataEntry {
    std::string key;
    std::string value;
    bool clientVisible = true;
    Instant updatedAt{};
    std::string updatedBy;
};

struct Product {
    std::string productId;
    std::int64_t usdCents = 0;
    std::int64_t chips = 0;
};

struct Receipt {
    std::string store;
    std::string transactionKey;
    std::string playerId;
    std::string productId;
    // The catalogue's price: the revenue the segments are computed from.
    std::int64_t usdCents = 0;
    // What the client said it paid, kept for the operator only.
    std::string reportedCurrency;
    std::int64_t reportedPrice = 0;
    Instant validatedAt{};
};

struct Location {
    std::string countryCode;
    Instant firstAt{};
    Instant lastLoginAt{};
};

struct Event {
    std::int64_t id = 0;
    std::string playerId;
    Instant at{};
    std::string kind;
    // The identity the event is about ("<kind>:<digest>"), or empty.
    std::string subject;
    // The other account of a move, or empty.
    std::string counterpart;
    std::string detail;  // a JSON object
};

// Work the service sends to someone else later (an Apple token revocation),
// kept until it is done or given up.
struct OutboxMessage {
    std::string kind;
    std::string payload;  // a JSON object
    // When it is next due: on enqueueing, at once or later.
    Instant nextAt{};
    // Set by the storage: its number, the sends tried so far and when it
    // was enqueued (the age it is given up at counts from here).
    std::int64_t id = 0;
    std::int64_t attempts = 0;
    Instant createdAt{};
};

// A player of one of the stand-in identity providers this service hosts.
struct ProviderAccount {
    IdentityKind provider = IdentityKind::Facebook;
    // As the player typed it, in lower case: names are unique per provider.
    std::string name;
    // Argon2id, in the self-describing form libsodium writes; never the password.
    std::string passwordHash;
    // The provider's id of the player: random, and never changes.
    std::string subject;
    Instant createdAt{};
};

// A sign-in's authorization code, waiting for the app to exchange it.
struct AuthorizationCode {
    // The digest of the code: the code itself is a bearer credential.
    std::string codeHash;
    IdentityKind provider = IdentityKind::Facebook;
    std::string clientId;
    std::string redirectUri;
    std::string codeChallenge;
    std::string subject;
    Instant expiresAt{};
};

// What became of an identity token the service has seen, kept until the
// token expires: used once for a login or a link, or revoked.
enum class TokenUse { Used, Revoked };

constexpr std::string_view StatusName(AccountStatus status) {
    switch (status) {
        case AccountStatus::Active:
            return "active";
        case AccountStatus::Deleted:
            return "deleted";
        case AccountStatus::Deactivated:
            return "deactivated";
    }
    return "active";
}

constexpr std::string_view KindName(IdentityKind kind) {
    switch (kind) {
        case IdentityKind::AndroidDevice:
            return "device_android";
        case IdentityKind::IosDevice:
            return "device_ios";
        case IdentityKind::Facebook:
            return "facebook";
        case IdentityKind::Apple:
            return "apple";
    }
    return "device_android";
}

constexpr std::optional<IdentityKind> KindNamed(std::string_view name) {
    for (IdentityKind kind : {IdentityKind::AndroidDevice, IdentityKind::IosDevice,
                              IdentityKind::Facebook, IdentityKind::Apple}) {
        if (KindName(kind) == name) return kind;
    }
    return std::nullopt;
}

}  // namespace paigow::cloud
