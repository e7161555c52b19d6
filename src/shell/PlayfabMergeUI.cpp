/*
 * Builds the dialogue that sets the device's save beside the cloud's and reports which one to
 * keep. Build lays out the hidden nodes and wires the choice buttons to Choose; Show then hands
 * the download to PrepareData, which reads money and dates from both sides. An empty download or
 * equal dates settle the matter without a dialogue; otherwise the two boxes are filled and shown.
 * The answer leaves through OnDialogueChoiceMade, and awaitingChoice lets one answer through for
 * each Show.
 */
#include "shell/PlayfabMergeUI.h"

#include <string>

#include "engine/Color.h"
#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "save/DateParser.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayerPrefKeys.h"
#include "shell/PopupFrame.h"

namespace paigow::shell {

namespace {

constexpr float MergeWidth = 1240;
constexpr float MergeHeight = 720;
constexpr float BoxWidth = 520;
constexpr float BoxHeight = 440;
// The float literals matter: 6.0f / 255 is about 0.024, whereas 6 / 255 in integers would be 0.
constexpr engine::Color BoxColor = {6.0f / 255, 38.0f / 255, 22.0f / 255, 1};

engine::Node& AddText(engine::Node& parent, const std::string& name, float y, float height,
                      std::string text) {
    engine::Node& node = PopupFrame::AddNode(parent, name, 0, y, BoxWidth - 40, height);
    node.SetText(std::move(text));
    return node;
}

engine::Node& AddButton(engine::Node& parent, const std::string& name, float y,
                        std::string_view label) {
    return PopupFrame::AddButton(parent, name, 0, y, 260, 84, label);
}

// Builds the parts for both looks of a box in the same places: the date row and the from-scratch
// line share height 0, the two buttons share -150. SaveGameBox::Setup has to run before the box is
// usable, as it picks which of each pair is visible.
SaveGameBox& BuildBox(engine::Node& content, const std::string& prefix, float x,
                      const SaveGameBox::MoneyFormat& formatMoney) {
    engine::Node& root = PopupFrame::AddNode(content, prefix + "Box", x, -10, BoxWidth, BoxHeight);
    root.SetImage("panel");
    root.SetColor(BoxColor);
    auto& box = root.AddBehaviour<SaveGameBox>();
    box.formatMoney = formatMoney;
    box.headLineText = &AddText(root, prefix + "HeadLine", 160, 70, "");
    box.cashLineText = &AddText(root, prefix + "CashLine", 80, 64, "");
    box.timeStamp = &PopupFrame::AddNode(root, prefix + "TimeStamp", 0, 0, BoxWidth - 40, 60);
    box.timeLineText = &AddText(*box.timeStamp, prefix + "TimeLine", 0, 50, "");
    box.mostRecent =
        &AddText(root, prefix + "MostRecent", -65, 50, "<color=#FFD633>MOST RECENT</color>");
    box.startNewGame = &AddText(root, prefix + "StartNewGame", 0, 60, "Start again from scratch");
    box.useButton = &AddButton(root, prefix + "UseButton", -150, "USE");
    box.newGameButton = &AddButton(root, prefix + "NewGameButton", -150, "NEW GAME");
    return box;
}

}  // namespace

PlayfabMergeUI& PlayfabMergeUI::Build(engine::Node& popupCanvas,
                                      SaveGameBox::MoneyFormat formatMoney) {
    // Nothing behind it can be touched until the player has chosen.
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, MergeWidth, MergeHeight,
                                               "MergeTitle", "WHICH SAVE DO YOU WANT TO KEEP?");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<PlayfabMergeUI>();
    // Reachable while still hidden: the dialogue wakes only when first shown.
    engine::Context& context = popupCanvas.GetContext();
    context.Shared<PlayfabMergeUI>().instance = &popup;
    context.ProvideReference<save::IPlayfabMergeUI>(popup);
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    // With a width of 520 the centres lie at -300 and 300, so the boxes span -560 to -40 and 40 to
    // 560, inside a panel that reaches 620 either way.
    popup.localBox = &BuildBox(content, "Local", -(BoxWidth / 2 + 40), formatMoney);
    popup.remoteBox = &BuildBox(content, "Cloud", BoxWidth / 2 + 40, formatMoney);
    popup.localBox->useButton->OnClick().Subscribe([&popup] { popup.UseLocalSaveButtonPressed(); });
    popup.localBox->newGameButton->OnClick().Subscribe(
        [&popup] { popup.UseNewGameButtonPressed(); });
    popup.remoteBox->useButton->OnClick().Subscribe([&popup] { popup.UseCloudButtonPressed(); });
    // Setup hides this button while cloudType is CLOUD; the handler serves a box set up as NEW.
    popup.remoteBox->newGameButton->OnClick().Subscribe(
        [&popup] { popup.UseNewGameButtonPressed(); });
    popup.newGameButton = &AddButton(content, "NewGameButton", -MergeHeight / 2 + 56, "NEW GAME");
    popup.newGameButton->SetSize(300, 64);
    popup.newGameButton->OnClick().Subscribe([&popup] { popup.UseNewGameButtonPressed(); });
    return popup;
}

// Withdraws only entries that still point here. If a newer dialogue has been built since, both
// entries belong to it and must survive this one.
PlayfabMergeUI::~PlayfabMergeUI() {
    engine::Context& run = context();
    if (auto* shared = run.Find<Shared>(); shared && shared->instance == this)
        shared->instance = nullptr;
    if (run.Find<save::IPlayfabMergeUI>() == this) run.Remove<save::IPlayfabMergeUI>();
}

std::optional<engine::DateTime> PlayfabMergeUI::ParseDate(std::string_view text) const {
    return save::DateParser::TryParse(text, context().GetDeviceClock());
}

// The flag has to be up before PrepareData runs, because an empty download is answered there
// through Choose, which drops an answer when none is awaited.
void PlayfabMergeUI::Show(const save::GetUserDataResult& remoteData) {
    awaitingChoice = true;
    PrepareData(remoteData);
}

void PlayfabMergeUI::PrepareData(const save::GetUserDataResult& remoteData) {
    using save::PlayFabDataSync;
    localMoney = context().Service<save::GlobalsAccessor>().Money();
    const save::SaveDictionary cloud = PlayFabDataSync::DeserializeActualSaveData(remoteData);
    // With no cloud save the device's is kept without asking. Choose also runs Hide, so with
    // isGamescene set the lobby is loaded here too.
    if (cloud.Empty()) {
        context().GetLog().Info("REMOTE DATA IS EMPTY");
        Choose(save::MergeDialogueResult::UseLocal);
        return;
    }
    // Stamps are kept in UTC (older saves in the device's local time); both
    // read back as this device's local time, which is what the player sees.
    const auto stamp = remoteData.Data.find(std::string(PlayFabDataSync::LastSavedDictEntryName));
    // A missing or unreadable stamp becomes MinValue, which sorts before any real date, so the
    // side without one counts as older.
    cloudDate = stamp != remoteData.Data.end()
                    ? ParseDate(stamp->second.Value).value_or(engine::DateTime::MinValue())
                    : engine::DateTime::MinValue();
    const std::string* money = cloud.Find(save::PlayerPrefKeys::MONEY);
    cloudMoney = money ? save::InvariantText::ParseDouble(*money).value_or(0) : 0;
    const engine::KeyValueStore& store = context().Store();
    localDate = store.HasKey(PlayFabDataSync::LastSavedSaveKey)
                    ? ParseDate(store.GetString(PlayFabDataSync::LastSavedSaveKey))
                          .value_or(engine::DateTime::MinValue())
                    : engine::DateTime::MinValue();
    // Equal dates are taken as the same save, whatever the money says; two missing stamps are
    // equal as well. The event is raised directly instead of through Choose, so Hide does not run
    // and no scene is loaded.
    if (cloudDate == localDate) {
        context().GetLog().Info("Same SaveGame");
        awaitingChoice = false;
        OnDialogueChoiceMade.Raise(save::MergeDialogueResult::UseCloud);
        return;
    }
    // Equality has been dealt with, so exactly one side is newer: cloud 10:05 against device 10:00
    // marks the cloud box, the reverse marks the local one.
    cloudRecent = cloudDate > localDate;
    InternalShow();
    remoteBox->Setup(cloudType, cloudMoney, cloudDate, cloudRecent);
    const bool neverSaved = localDate == engine::DateTime::MinValue();
    if (neverSaved) {
        localBox->Setup(SaveGameBox::FileType::NEW, 0, std::nullopt, false);
    } else {
        localBox->Setup(localType, localMoney, localDate, !cloudRecent);
    }
    if (newGameButton != nullptr) newGameButton->SetActive(!neverSaved);
}

// The flag drops before the event, so a handler that leads back here is ignored. Listeners hear
// the choice before Hide, and so before any change to the lobby scene.
void PlayfabMergeUI::Choose(save::MergeDialogueResult result) {
    if (!awaitingChoice) return;
    awaitingChoice = false;
    OnDialogueChoiceMade.Raise(result);
    Hide();
}

void PlayfabMergeUI::Hide() {
    StandardPopup::Hide();
    if (isGamescene) {
        if (auto* scenes = context().Find<engine::SceneManager>())
            scenes->LoadScene(LobbySceneName);
    }
}

}  // namespace paigow::shell
