/*
 * Delivers queued messages in rounds and settles what becomes of each. A round reads a batch of
 * due messages, then claims, sends and settles them one at a time, each storage step in its own
 * transaction. No transaction of the round is open while the provider is called. The outcome and
 * the message's age decide between completing, retrying and giving up, and the log and the round's
 * counts follow the same choice.
 */
#include "cloud/core/OutboxSender.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace paigow::cloud {

namespace {

constexpr const char* AppleRevokeKind = "apple_revoke";

// Names a message for the log, such as "outbox message 7 (apple_revoke, player P1)". A payload
// that cannot be parsed or has no playerId only loses the player part.
std::string Fields(const OutboxMessage& message) {
    const nlohmann::json payload = nlohmann::json::parse(message.payload, nullptr, false);
    const std::string player =
        payload.is_object() && payload.contains("playerId") && payload["playerId"].is_string()
            ? payload["playerId"].get<std::string>()
            : "";
    return "outbox message " + std::to_string(message.id) + " (" + message.kind +
           (player.empty() ? "" : ", player " + player) + ")";
}

}  // namespace

OutboxSender::OutboxSender(Storage& store, GrantRevoker* appleRevoker, ServiceLog& serviceLog,
                           Policy sendPolicy)
    : storage(store), apple(appleRevoker), log(serviceLog), policy(sendPolicy) {}

std::chrono::seconds OutboxSender::RetryDelay(std::int64_t attempts) const {
    std::chrono::seconds delay = policy.firstRetry;
    // With the default policy the delays run 60, 120, 240 and so on to 1920 s for the sixth
    // attempt; the seventh would be 3840 and is cut to 3600. Stopping at the longest delay also
    // keeps a high attempt count from doubling without end.
    for (std::int64_t i = 1; i < attempts && delay < policy.longestRetry; ++i) delay *= 2;
    return std::min(delay, policy.longestRetry);
}

OutboxSender::Outcome OutboxSender::Send(const OutboxMessage& message, Instant now,
                                         std::string& failure) {
    if (message.kind != AppleRevokeKind) {
        failure = "no sender knows this kind of message";
        return Outcome::Unsendable;
    }
    const nlohmann::json payload = nlohmann::json::parse(message.payload, nullptr, false);
    if (!payload.is_object() || !payload.contains("appleSubject") ||
        !payload["appleSubject"].is_string() ||
        payload["appleSubject"].get<std::string>().empty()) {
        failure = "the message names no Apple player";
        return Outcome::Unsendable;
    }
    // Counted as Failed and not Unsendable, so the message stays queued for a later round until it
    // is too old.
    if (apple == nullptr) {
        failure = "no Apple client secret is set (apple.clientSecretFile)";
        return Outcome::Failed;
    }
    try {
        return apple->Revoke(payload["appleSubject"].get<std::string>(), now, failure)
                   ? Outcome::Sent
                   : Outcome::Failed;
    } catch (const std::exception& error) {
        // An exception becomes a failed attempt, so the round goes on to the next message.
        failure = error.what();
        return Outcome::Failed;
    }
}

OutboxSender::Round OutboxSender::SendDue(Instant now) {
    std::vector<OutboxMessage> due;
    storage.Transact(
        [&](StorageTransaction& store) { due = store.DueOutboxMessages(now, policy.batch); });
    Round round;
    for (OutboxMessage& message : due) {
        bool claimed = false;
        storage.Transact([&](StorageTransaction& store) {
            claimed = store.ClaimOutboxMessage(message.id, now, now + policy.claimLasts);
        });
        // Another sender may have claimed the message since the batch was read.
        if (!claimed) continue;
        // The message was read before the claim, so this attempt is added by hand; RetryDelay
        // counts from 1.
        ++message.attempts;
        std::string failure;
        const Outcome outcome = Send(message, now, failure);
        const bool tooOld = now - message.createdAt >= policy.giveUpAfter;
        storage.Transact([&](StorageTransaction& store) {
            // Success is tested first, so a message that goes out on a late attempt is completed
            // even when it is too old.
            if (outcome == Outcome::Sent) {
                store.CompleteOutboxMessage(message.id, now);
            } else if (outcome == Outcome::Unsendable || tooOld) {
                store.GiveUpOutboxMessage(message.id, now);
            } else {
                store.RescheduleOutboxMessage(message.id, now + RetryDelay(message.attempts));
            }
        });
        const std::string what = Fields(message);
        if (outcome == Outcome::Sent) {
            ++round.sent;
            log.Info(what + " sent after " + std::to_string(message.attempts) + " attempt(s)");
        } else if (outcome == Outcome::Unsendable || tooOld) {
            ++round.givenUp;
            log.Error("gave up " + what + " after " + std::to_string(message.attempts) +
                      " attempt(s); it stays in the outbox as given_up: " + failure);
        } else {
            ++round.retried;
            log.Warning(what + " failed (attempt " + std::to_string(message.attempts) +
                        "), retried in " + std::to_string(RetryDelay(message.attempts).count()) +
                        " s: " + failure);
        }
    }
    return round;
}

}  // namespace paigow::cloud
