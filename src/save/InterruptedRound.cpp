/*
 * Turns a dealt round into one line of name=value fields and back, and keeps that line under a
 * single key of the context's store until the round is settled. Write formats and stores. Read
 * fetches the text and tries the strict Parse for the whole round, then falls back to ParseStake
 * for the bets alone. Clear removes the key and announces it through OnCleared. The class keeps no
 * copy of the record, so the store is the only state, and Format and Parse must agree on the field
 * names, their number and the version.
 */
#include "save/InterruptedRound.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>
#include <vector>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "save/InvariantText.h"

namespace paigow::save {

namespace {

// Parse refuses any other value, so changing this turns records already on a device into damaged
// ones. Their stake can still be read, because ParseStake does not look at the version.
constexpr std::string_view FormatVersion = "1";
constexpr std::int32_t DeckSize = 53;  // GlobalIds 0..52, the joker last

using RoundFields = std::map<std::string_view, std::string_view>;

// Empty pieces are kept: "a;;b" gives three pieces and an empty text gives one empty piece, so the
// result is never empty. The pieces are views into text and live only as long as it does.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// Every field once, as name=value; nothing when a piece is malformed or a
// name repeats, so two values never compete.
std::optional<RoundFields> ReadFields(std::string_view text) {
    // Names and values are views into the caller's text, which must outlive the map.
    RoundFields fields;
    for (std::string_view piece : Split(text, ';')) {
        const std::size_t equals = piece.find('=');
        // An empty piece has no '=', so an empty text or a trailing ';' refuses the whole record.
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        // emplace keeps the first value and reports false when the name is already there. Only the
        // first '=' splits a piece; a later one stays in the value.
        if (!fields.emplace(piece.substr(0, equals), piece.substr(equals + 1)).second)
            return std::nullopt;
    }
    return fields;
}

std::optional<double> ReadAmount(const RoundFields& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end()) return std::nullopt;
    const auto amount = InvariantText::ParseDouble(found->second);
    // ParseDouble accepts "NaN" and "Infinity" and turns a text like "1e999" into an infinity, so
    // a parsed number is not yet a usable amount.
    if (!amount || !std::isfinite(*amount) || *amount < 0) return std::nullopt;
    return amount;
}

std::optional<std::int32_t> ReadInt(const RoundFields& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end()) return std::nullopt;
    return InvariantText::ParseInt(found->second);
}

std::optional<InterruptedRoundRecord::Cards> ReadCards(const RoundFields& fields,
                                                       std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end()) return std::nullopt;
    const std::vector<std::string_view> ids = Split(found->second, ',');
    // The count must match before the loop, which writes into a fixed array by the index of the
    // piece.
    if (ids.size() != InterruptedRoundRecord::Cards{}.size()) return std::nullopt;
    InterruptedRoundRecord::Cards cards{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto id = InvariantText::ParseInt(ids[i]);
        // Parse later uses these ids as positions in a bitset of DeckSize bits, so the range has
        // to be settled here.
        if (!id || *id < 0 || *id >= DeckSize) return std::nullopt;
        cards[i] = *id;
    }
    return cards;
}

struct Bets {
    double play;
    double fortuneBonus;
    double aceHighBonus;
};

std::optional<Bets> ReadBets(const RoundFields& fields) {
    const auto play = ReadAmount(fields, "play");
    const auto fortuneBonus = ReadAmount(fields, "fortune");
    const auto aceHighBonus = ReadAmount(fields, "acehigh");
    // A missing bet is not taken as zero: the stake would come out too small without anyone
    // noticing.
    if (!play || !fortuneBonus || !aceHighBonus) return std::nullopt;
    return Bets{*play, *fortuneBonus, *aceHighBonus};
}

std::string JoinCards(const InterruptedRoundRecord::Cards& cards) {
    std::string text;
    for (std::int32_t id : cards) {
        if (!text.empty()) text += ',';
        text += InvariantText::FormatInt(id);
    }
    return text;
}

}  // namespace

InterruptedRound::InterruptedRound(engine::Context& runContext) : context(runContext) {}

std::string InterruptedRound::Format(const InterruptedRoundRecord& record) {
    std::string text = "v=" + std::string(FormatVersion);
    text += ";table=" + InvariantText::FormatInt(static_cast<std::int32_t>(record.table));
    text += ";banker=" + InvariantText::FormatInt(record.bankerChipPosition);
    // FormatDouble writes digits that read back to the same double, so a bet of 2.5 is stored as
    // "2.5" and compares equal after Parse.
    text += ";play=" + InvariantText::FormatDouble(record.playBet);
    text += ";fortune=" + InvariantText::FormatDouble(record.fortuneBonusBet);
    text += ";acehigh=" + InvariantText::FormatDouble(record.aceHighBonusBet);
    text += ";dealer=" + JoinCards(record.dealerCards);
    text += ";player=" + JoinCards(record.playerCards);
    return text;
}

std::optional<InterruptedRoundRecord> InterruptedRound::Parse(std::string_view text) {
    const auto fields = ReadFields(text);
    // Names are unique by now and eight of them are looked up below, so a count of exactly eight
    // also rules out unknown fields.
    if (!fields || fields->size() != 8) return std::nullopt;
    const auto version = fields->find("v");
    if (version == fields->end() || version->second != FormatVersion) return std::nullopt;
    const auto table = ReadInt(*fields, "table");
    const auto banker = ReadInt(*fields, "banker");
    const auto bets = ReadBets(*fields);
    const auto dealer = ReadCards(*fields, "dealer");
    const auto player = ReadCards(*fields, "player");
    if (!table || !banker || !bets || !dealer || !player) return std::nullopt;
    // Checked while still a number, so the cast further down can only produce one of these two
    // modes.
    if (*table != static_cast<std::int32_t>(rules::PaiGowPlayMode::Regular) &&
        *table != static_cast<std::int32_t>(rules::PaiGowPlayMode::FaceUp))
        return std::nullopt;
    // Fourteen cards of one deck: none may be dealt twice.
    std::bitset<DeckSize> seen;
    // Both hands share one bitset, which catches a card repeated within a hand as well as one held
    // by both.
    for (const auto* hand : {&*dealer, &*player}) {
        for (std::int32_t id : *hand) {
            if (seen.test(static_cast<std::size_t>(id))) return std::nullopt;
            seen.set(static_cast<std::size_t>(id));
        }
    }
    InterruptedRoundRecord record;
    record.table = static_cast<rules::PaiGowPlayMode>(*table);
    record.bankerChipPosition = *banker;
    record.playBet = bets->play;
    record.fortuneBonusBet = bets->fortuneBonus;
    record.aceHighBonusBet = bets->aceHighBonus;
    record.dealerCards = *dealer;
    record.playerCards = *player;
    return record;
}

// With "v=1;play=100;fortune=5;acehigh=0;dealer=1,2" Parse fails on the short hand, while this
// still returns 105.
std::optional<double> InterruptedRound::ParseStake(std::string_view text) {
    // Read piece by piece: one bad field elsewhere must not hide the bets.
    RoundFields fields;
    for (std::string_view piece : Split(text, ';')) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = piece.substr(0, equals);
        // This holds for every name, not just the bets: a repeated "dealer" also gives nothing.
        if (fields.contains(name)) return std::nullopt;  // two stakes: neither can be trusted
        fields.emplace(name, piece.substr(equals + 1));
    }
    const auto bets = ReadBets(fields);
    if (!bets) return std::nullopt;
    return bets->play + bets->fortuneBonus + bets->aceHighBonus;
}

bool InterruptedRound::IsWaitingForCredit() const {
    return context.Store().HasKey(Key);
}

InterruptedRound::Reading InterruptedRound::Read() const {
    Reading reading;
    engine::KeyValueStore& store = context.Store();
    // The untouched reading has an empty text, which is what makes Present() false.
    if (!store.HasKey(Key)) return reading;
    reading.text = store.GetString(Key);
    // A key of another kind reads as empty text: damaged all the same.
    if (reading.text.empty()) reading.text = "(not a text)";
    // The text is not empty from here on, so Present() is true even when neither the record nor
    // the stake can be read. The store is left as it is; only Clear removes the key.
    reading.record = Parse(reading.text);
    if (reading.record) return reading;
    reading.stake = ParseStake(reading.text);
    context.GetLog().Error(
        "Interrupted round: the stored round cannot be read: \"" + reading.text + "\"" +
        (reading.stake ? "; its stake of " + InvariantText::FormatDouble(*reading.stake) +
                             " can still be returned."
                       : "; not even its stake can be read."));
    return reading;
}

void InterruptedRound::Write(const InterruptedRoundRecord& record) {
    context.Store().SetString(Key, Format(record));
}

void InterruptedRound::Clear() {
    engine::KeyValueStore& store = context.Store();
    if (!store.HasKey(Key)) return;
    const std::string text = store.GetString(Key);
    // The copy is made before the key is deleted. Any text Parse refuses is kept, including one
    // whose stake could be read.
    if (!Parse(text)) store.SetString(DamagedKey, text);
    store.DeleteKey(Key);
    // Raised after the deletion, so a listener that asks IsWaitingForCredit no longer finds the
    // record.
    OnCleared.Raise();
}

}  // namespace paigow::save
