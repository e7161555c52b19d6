/*
 * Works out the odds of the ways to set the player's hand and shows them as two card marks and a
 * two-line panel. The dealer's unlock event leads to PlayerMaySet, which starts a job; the job
 * hands its result to ShowResult, which fills the panel and places the marks. MoveOn is the way
 * back from any of these states: it cancels the count and hides what is up, and PlayerMaySet calls
 * it first so that a new count starts from a hidden hint. Build has to supply the hands and nodes
 * before the rest can work.
 */
#include "table/round/BestSplitHint.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"
#include "table/round/CardUI.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"
#include "table/round/SettingOddsJob.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

namespace {

// Between the two hands, clear of the dealer's cards and of the hint that
// asks for the low hand.
constexpr float PanelY = 105;
constexpr float PanelWidth = 820;
constexpr float PanelHeight = 100;
constexpr float HintLineHeight = 36;
// Colour channels run from 0 to 1, hence the divisions by 255; the alpha of 0.85 lets a little of
// the table through.
constexpr engine::Color HintPanelColor = {6.0f / 255, 38.0f / 255, 22.0f / 255, 0.85f};
// Above a card's slot, clear of the card even while it is lifted.
constexpr float MarkAboveSlot = CardUI::Height / 2 + 48;
constexpr float MarkWidth = 110;
constexpr float MarkHeight = 26;

engine::Node& AddLine(engine::Node& parent, std::string_view name, float y) {
    engine::Node& line = parent.AddChild(std::string(name));
    line.SetLocalPosition({0, y, 0});
    line.SetSize(PanelWidth - 40, HintLineHeight);
    line.SetText("");
    return line;
}

// Compares exactly, with no tolerance, so settings that differ in the last digit count as
// different. Push and loss are not looked at.
bool SameOdds(const rules::SettingOdds::Setting& a, const rules::SettingOdds::Setting& b) {
    return a.expectedReturn == b.expectedReturn && a.win == b.win;
}

}  // namespace

BestSplitHint& BestSplitHint::Build(engine::Node& table, Hand& player, Hand& dealer) {
    engine::Node& root = table.AddChild(std::string(NodeName));
    auto& hint = root.AddBehaviour<BestSplitHint>();
    hint.playerHand = &player;
    hint.dealerHand = &dealer;

    engine::Node& panel = root.AddChild(std::string(PanelName));
    panel.SetLocalPosition({0, PanelY, 0});
    panel.SetSize(PanelWidth, PanelHeight);
    panel.SetImage("panel");
    panel.SetColor(HintPanelColor);
    hint.panel = &panel;
    // The lines sit at 22 and -22, which leaves a gap of 8 between two lines that are 36 high.
    hint.bestText = &AddLine(panel, BestTextName, HintLineHeight / 2 + 4);
    hint.houseWayText = &AddLine(panel, HouseWayTextName, -HintLineHeight / 2 - 4);

    for (std::size_t i = 0; i < hint.marks.size(); ++i) {
        engine::Node& mark = root.AddChild(std::string(MarkName) + std::to_string(i));
        mark.SetSize(MarkWidth, MarkHeight);
        mark.SetText("<b><color=#FFD54A>" + std::string(MarkText) + "</color></b>");
        hint.marks[i] = &mark;
    }
    return hint;
}

std::string BestSplitHint::Percent(double share) {
    // Counts in whole tenths of a percent: 0.4713 becomes 471 and reads "47.1%", while 1 becomes
    // 1000 and reads "100.0%". Integer parts keep the decimal point independent of the locale.
    const long long tenths = std::llround(std::clamp(share, 0.0, 1.0) * 1000);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string BestSplitHint::OddsLine(std::string_view title,
                                    const rules::SettingOdds::Setting& setting) {
    return std::string(title) + ": W " + Percent(setting.win) + "  P " + Percent(setting.push) +
           "  L " + Percent(setting.loss);
}

// Relies on the settings being ordered best first. The pointer leads into the result, so it must
// not outlive it; an incomplete or empty count gives null.
const rules::SettingOdds::Setting* BestSplitHint::Best(const rules::SettingOdds::Result& result) {
    if (!result.complete || result.settings.empty()) return nullptr;
    const rules::SettingOdds::Setting& first = result.settings.front();
    const rules::SettingOdds::Setting* houseWay = result.HouseWay();
    if (houseWay != nullptr && SameOdds(*houseWay, first)) return houseWay;
    return &first;
}

bool BestSplitHint::Counting() const {
    return job != nullptr && job->Counting();
}

bool BestSplitHint::WorkerBusy() const {
    return job != nullptr && job->ThreadsOut();
}

// The panel and both marks must be set by now, as they are used here without a null check.
void BestSplitHint::Awake() {
    panel->SetActive(false);
    for (engine::Node* mark : marks) mark->SetActive(false);
}

void BestSplitHint::OnEnable() {
    // The player's cards are up and theirs to set: after the reveal at the
    // regular table, after the dealer's at the face-up table (never before a
    // forced push).
    subscriptions.Add(shared<Dealer>().OnPlayerHandUnlocked, [this] { PlayerMaySet(); });
    subscriptions.Add(shared<SplitButton>().OnPressed, [this] { MoveOn(); });
    subscriptions.Add(shared<DealButton>().OnPressed, [this] { MoveOn(); });
    subscriptions.Add(shared<BetHandler>().OnWinLose,
                      [this](const rules::WinLoseData&) { MoveOn(); });
    // A forced push raises this and then OnWinLose, so MoveOn runs twice for such a round.
    subscriptions.Add(shared<BetHandler>().OnWinLoseForcedPush, [this] { MoveOn(); });
}

void BestSplitHint::OnDisable() {
    // Unsubscribing comes first, so no event can start another count once MoveOn has cancelled the
    // current one.
    subscriptions.Clear();
    MoveOn();
}

void BestSplitHint::OnDestroy() {
    // Waits for the counting threads, which stop at once when cancelled.
    job.reset();
}

void BestSplitHint::PlayerMaySet() {
    MoveOn();
    auto& globals = context().Service<save::GlobalsAccessor>();
    if (!globals.ShowBestSplitOn() || playerHand == nullptr) return;
    std::vector<std::int32_t> dealt;
    for (const CardUI* card : playerHand->Cards()) dealt.push_back(card->CardData->GlobalId());
    // A hand that is not fully dealt gets no hint, as the count is made for exactly
    // Hand::CardCount cards.
    if (dealt.size() != static_cast<std::size_t>(Hand::CardCount)) return;

    rules::SettingOdds::Options options;
    options.table = globals.SelectedTable();
    options.bankerChipPosition = globals.LastBankerChipPosition();
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1
    // thread, and 8 cores into 4.
    options.threads = std::clamp(std::thread::hardware_concurrency(), 1u, MaxCountingThreads);
    std::vector<std::int32_t> dealerCards;
    // At the regular table this list stays empty, because the dealer's cards are not known to the
    // player yet.
    if (options.table == rules::PaiGowPlayMode::FaceUp && dealerHand != nullptr) {
        for (const CardUI* card : dealerHand->Cards())
            dealerCards.push_back(card->CardData->GlobalId());
    }
    // The job is made at the first count and reused for later ones.
    if (job == nullptr) {
        auto* queue = context().Find<engine::MainThreadQueue>();
        if (queue == nullptr) {
            context().GetLog().Warning("BestSplitHint: no main-thread queue, no hint");
            return;
        }
        job = std::make_unique<SettingOddsJob>(*queue);
    }
    ++countsStarted;
    // The callback keeps a bare pointer to this object, which is why OnDestroy gets rid of the
    // job.
    job->Start(std::move(dealt), std::move(dealerCards), options,
               [this](const rules::SettingOdds::Result& result) { ShowResult(result); });
}

void BestSplitHint::ShowResult(const rules::SettingOdds::Result& result) {
    const rules::SettingOdds::Setting* best = Best(result);
    if (best == nullptr) return;
    // Copied, because best points into a result that this method merely borrows.
    shown = *best;
    bestText->SetText("<b>" + OddsLine(BestTitle, *best) + "</b>");
    const rules::SettingOdds::Setting* houseWay = result.HouseWay();
    // Best prefers the house way on equal odds, so a tie lands here and the same numbers are not
    // printed twice.
    if (best->isHouseWay || houseWay == nullptr) {
        houseWayText->SetText("<color=#FFD54A>" + std::string(HouseWayIsBestText) + "</color>");
    } else {
        houseWayText->SetText("<color=#C8D2CC>" + OddsLine(HouseWayTitle, *houseWay) + "</color>");
    }
    panel->SetActive(true);
    for (std::size_t i = 0; i < marks.size(); ++i) MarkCard(*marks[i], best->low[i]);
    // Raised last, so listeners find the text, panel and marks already in place.
    OnShown.Raise();
}

// Cards and holders share their slot index, and the loop stops at the shorter list. The place
// comes from the holder, so a lifted card does not shift its mark. If the id is not found, the
// mark stays hidden.
void BestSplitHint::MarkCard(engine::Node& mark, std::int32_t globalId) {
    const std::vector<CardUI*>& cards = playerHand->Cards();
    for (std::size_t slot = 0; slot < cards.size() && slot < playerHand->cardHolders.size();
         ++slot) {
        if (cards[slot]->CardData->GlobalId() != globalId) continue;
        engine::Vector3 place = playerHand->cardHolders[slot]->WorldPosition();
        place.y += MarkAboveSlot;
        mark.SetWorldPosition(place);
        mark.SetActive(true);
        return;
    }
}

void BestSplitHint::MoveOn() {
    // Cancels the count but keeps the job for the next hand.
    if (job != nullptr) job->Cancel();
    shown.reset();
    if (panel != nullptr) panel->SetActive(false);
    for (engine::Node* mark : marks)
        if (mark != nullptr) mark->SetActive(false);
}

}  // namespace paigow::table
