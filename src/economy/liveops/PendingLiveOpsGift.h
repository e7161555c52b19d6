#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace paigow::engine {
class Context;
class KeyValueStore;
}  // namespace paigow::engine

namespace paigow::economy {

// A gift taken from the server and not yet claimed, kept on this device
// (never in the synchronised save: another device did not take it) from
// the moment it was taken until the player claims or declines it, so that
// neither a lobby left nor a game that stops between the two loses it, and
// a claim pays it once.
class PendingLiveOpsGift {
public:
    static constexpr std::string_view StoreKey = "PendingLiveOpsGiftKey";

    // The chips of a gift's text: a whole number in plain digits from 1 up
    // to cap; none for anything else (a fraction, a sign, a word, NaN, too
    // much).
    static std::optional<std::int64_t> ParseGiftValue(std::string_view value, std::int64_t cap);

    explicit PendingLiveOpsGift(engine::Context& context);

    // The gift waiting for its claim, if any.
    std::optional<std::int64_t> Amount() const;
    // Keeps a gift just taken; one already waiting is added to, never
    // replaced. False when it could not be stored.
    bool Keep(std::int64_t chips) const;
    // Credits the waiting gift as a live-operations gift and forgets it, in
    // one write: the chips credited, or none when nothing was waiting or
    // the write failed (then nothing changed).
    std::optional<std::int64_t> Claim() const;
    // The player turned it down.
    void Forfeit() const;

private:
    engine::KeyValueStore& Store() const;

    engine::Context& context;
};

}  // namespace paigow::economy
