/*
 * Shows a player count that drifts as rounds finish, in a colour picked by the table's mode.
 * Finished rounds run down a randomly drawn number of hands, and when it is used up a new count is
 * drawn near the last one. The last counts are shared state, one per mode, so another instance at
 * the same table goes on from there.
 */
#include "table/controls/PlayerCount.h"

#include <cstddef>
#include <string>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "save/GlobalsAccessor.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

namespace {
std::size_t ModeIndex(rules::PaiGowPlayMode mode) {
    return mode == rules::PaiGowPlayMode::FaceUp ? 1 : 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// "#RRGGBB" as a colour; anything else is white.
engine::Color ParseColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return engine::Color::White();
    auto channel = [&](std::size_t at) {
        // Two hex digits make one channel: "9C" is 9 * 16 + 12 = 156, about 0.61.
        return static_cast<float>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), 1};
}
}  // namespace

void PlayerCount::OnEnable() {
    subscriptions.Add(shared<BetHandler>().OnRoundFinished, [this] { CountHand(); });
}

void PlayerCount::OnDisable() {
    subscriptions.Clear();
}

void PlayerCount::Start() {
    const engine::Color color = ParseColor(colorStrings[ModeIndex(Mode())]);
    if (engine::Node* text = countText.Get()) text->SetColor(color);
    if (engine::Node* image = icon.Get()) image->SetColor(color);
    CountHand();
}

void PlayerCount::CountHand() {
    // The counter begins at 0, so the call from Start draws at once. After a draw of 5, the fifth
    // finished round brings the next change.
    if (--remainingHandsTillUpdate > 0) return;
    remainingHandsTillUpdate =
        context().GetRandom().Range(MinHandsTillUpdate, MaxHandsTillUpdate + 1);
    const int count = GetPseudoRandomPlayerCount();
    if (engine::Node* text = countText.Get()) text->SetText(std::to_string(count));
}

int PlayerCount::GetPseudoRandomPlayerCount() {
    const std::size_t mode = ModeIndex(Mode());
    const auto [min, max] = minMaxPlayerCountPerTable[mode];
    int& current = shared<PlayerCount>().currentPlayerCounts[mode];
    // 0 means no count yet and opens the whole range. Otherwise a step past an edge stops there:
    // 48 at the regular table gives 45 to 50, since 51 is too high.
    const int lower = current != 0 && current - MaxStep >= min ? current - MaxStep : min;
    const int upper = current != 0 && current + MaxStep <= max ? current + MaxStep : max;
    current = context().GetRandom().Range(lower, upper + 1);
    return current;
}

rules::PaiGowPlayMode PlayerCount::Mode() const {
    return context().Service<save::GlobalsAccessor>().SelectedTable();
}

}  // namespace paigow::table
