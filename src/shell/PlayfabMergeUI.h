#pragma once

#include <optional>
#include <string_view>

#include "engine/DateTime.h"
#include "save/IPlayfabMergeUI.h"
#include "shell/SaveGameBox.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

// The merge dialogue: the device's save and the cloud's side by side, and the
// player picks one (or a new game). Built once per screen that may need it;
// the one built last serves as the context's save::IPlayfabMergeUI.
class PlayfabMergeUI final : public StandardPopup, public save::IPlayfabMergeUI {
public:
    static constexpr std::string_view NodeName = "PlayfabMergeUI";
    static constexpr std::string_view LobbySceneName = "Lobby";

    struct Shared {
        PlayfabMergeUI* instance = nullptr;
    };

    // The dialogue, hidden, on popupCanvas: the local box on the left with its
    // use and new-game buttons ("LocalUseButton", "LocalNewGameButton"), the
    // cloud box on the right with its use button ("CloudUseButton"), and below
    // them "NewGameButton", so that a new game can be chosen when the boxes
    // show two saves.
    static PlayfabMergeUI& Build(engine::Node& popupCanvas, SaveGameBox::MoneyFormat formatMoney);

    // Set on the table screen: closing the dialogue goes back to the lobby,
    // whose screens show whichever save was kept.
    bool isGamescene = false;
    SaveGameBox* localBox = nullptr;
    SaveGameBox* remoteBox = nullptr;
    // Shown while neither box offers a new game itself.
    engine::Node* newGameButton = nullptr;
    SaveGameBox::FileType cloudType = SaveGameBox::FileType::CLOUD;
    SaveGameBox::FileType localType = SaveGameBox::FileType::LOCAL;
    engine::DateTime cloudDate;
    double cloudMoney = 0;
    bool cloudRecent = false;
    engine::DateTime localDate;
    double localMoney = 0;

    void Show(const save::GetUserDataResult& remoteData) override;
    void Hide() override;
    bool IsShown() const override { return StandardPopup::IsShown(); }
    // The player has to choose: the back key does not close this dialogue.
    void BackButtonTrigger() override {}

    void UseCloudButtonPressed() { Choose(save::MergeDialogueResult::UseCloud); }
    void UseLocalSaveButtonPressed() { Choose(save::MergeDialogueResult::UseLocal); }
    void UseNewGameButtonPressed() { Choose(save::MergeDialogueResult::UseNewGame); }

    ~PlayfabMergeUI() override;

private:
    void PrepareData(const save::GetUserDataResult& remoteData);
    void Choose(save::MergeDialogueResult result);
    std::optional<engine::DateTime> ParseDate(std::string_view text) const;

    // Set from Show until the player's choice, so that a second tap on the
    // way out does not choose twice.
    bool awaitingChoice = false;
};

}  // namespace paigow::shell
