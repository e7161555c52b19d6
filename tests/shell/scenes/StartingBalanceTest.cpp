/*
 * Opens the lobby scene in a headless driver and checks what it does on arrival: granting the
 * starting balance and asking the tracking question. The grant cases write the save through
 * GlobalsAccessor before the scene loads, because the lobby decides from what it finds there, and
 * a subscriber counts the Install earnings that follow. The tracking tests put a counting privacy
 * handler into the context before loading, then step time to either side of the moment the
 * question is due.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/ChipsEarnedType.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabDataSync.h"
#include "shell/IPrivacyHandler.h"
#include "shell/PopupFrame.h"
#include "shell/StandardPopup.h"
#include "shell/scenes/LobbyScene.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {
namespace starting_balance_test {

// An empty storedMoney means that no balance is written at all, which is a different save from one
// holding 0.
struct GrantCase {
    const char* name;
    std::optional<double> storedMoney;
    bool flagStored;
    double expectedMoney;
    int installCredits;
};

// What the save holds when the first lobby of a run opens, and what it
// holds after.
const GrantCase kGrantCases[] = {
    {"NothingStored", std::nullopt, false, save::PlayFabDataSync::DefaultStartingBalance, 1},
    {"FlagSet", 1234, true, 1234, 0},
    {"BalanceWithoutTheFlag", 5000, false, 5000, 0},
    // A balance played down to nothing is still a balance.
    {"EmptyBalanceWithoutTheFlag", 0, false, 0, 0},
};

class StartingBalanceTest : public ::testing::TestWithParam<GrantCase> {};

TEST_P(StartingBalanceTest, TheFirstLobbyGrantsOnlyASaveThatNeverHeldABalance) {
    const GrantCase& grant = GetParam();
    engine::HeadlessDriver driver;
    auto& globals = driver.GetContext().Service<save::GlobalsAccessor>();
    // This tests whether a value is present, not the value itself: the stored 0 still reaches
    // SetMoney, and only NothingStored skips it.
    if (grant.storedMoney) globals.SetMoney(*grant.storedMoney);
    if (grant.flagStored) globals.SetHasReceivedStartingBalance(true);
    int installCredits = 0;
    // Subscribed after the case's own SetMoney and before the load, so a grant made while the
    // lobby opens is counted. Other kinds of earning are ignored.
    globals.OnMoneyEarning.Subscribe([&](double, save::ChipsEarnedType type) {
        if (type == save::ChipsEarnedType::Install) ++installCredits;
    });
    driver.RegisterScene(std::string(SceneNames::Lobby), [](engine::Scene& scene) {
        scene.CreateRoot("LobbyCanvas").AddBehaviour<LobbyScene>();
    });
    driver.LoadScene(SceneNames::Lobby);
    driver.Step();
    EXPECT_EQ(globals.Money(), grant.expectedMoney);
    EXPECT_TRUE(globals.HasReceivedStartingBalance());
    EXPECT_EQ(installCredits, grant.installCredits);

    // The lobby again in the same run, with the flag gone: nothing more.
    globals.SetHasReceivedStartingBalance(false);
    // 7 is neither the default nor a balance of the cases, so a second grant or a restored balance
    // would show.
    globals.SetMoney(7);
    driver.LoadScene(SceneNames::Lobby);
    driver.Step();
    EXPECT_EQ(globals.Money(), 7);
    EXPECT_EQ(installCredits, grant.installCredits);
}

INSTANTIATE_TEST_SUITE_P(SavesAtTheFirstLobby, StartingBalanceTest,
                         ::testing::ValuesIn(kGrantCases),
                         [](const auto& grantCase) { return std::string(grantCase.param.name); });

// The platform's tracking question: asked once, half a second after the
// lobby opens. (No platform here has one; this one only counts.)
class CountingPrivacy final : public IPrivacyHandler {
public:
    UserConsentStates GetSavedUserConsentState() override { return UserConsentStates::NotAsked; }
    void ShowGDPRPopup(bool, bool) override {}
    void ShowAppTrackingPopup() override { ++asked; }
    int asked = 0;
};

TEST(LobbyTrackingTest, TheLobbyAsksForTrackingHalfASecondAfterItOpens) {
    engine::HeadlessDriver driver;
    auto& privacy =
        driver.GetContext().Provide<IPrivacyHandler>(std::make_unique<CountingPrivacy>());
    driver.RegisterScene(std::string(SceneNames::Lobby), [](engine::Scene& scene) {
        scene.CreateRoot("LobbyCanvas").AddBehaviour<LobbyScene>();
    });
    driver.LoadScene(SceneNames::Lobby);
    // 0.4 s falls short of the half second and 0.2 s more passes it. The further two seconds show
    // that the question is not repeated.
    driver.StepSeconds(0.4f);
    EXPECT_EQ(static_cast<CountingPrivacy&>(privacy).asked, 0);
    driver.StepSeconds(0.2f);
    EXPECT_EQ(static_cast<CountingPrivacy&>(privacy).asked, 1);
    driver.StepSeconds(2);
    EXPECT_EQ(static_cast<CountingPrivacy&>(privacy).asked, 1);
}

TEST(LobbyTrackingTest, TheTrackingQuestionWaitsForADialogAlreadyUp) {
    engine::HeadlessDriver driver;
    auto& privacy = static_cast<CountingPrivacy&>(
        driver.GetContext().Provide<IPrivacyHandler>(std::make_unique<CountingPrivacy>()));
    driver.RegisterScene(std::string(SceneNames::Lobby), [](engine::Scene& scene) {
        scene.CreateRoot("LobbyCanvas").AddBehaviour<LobbyScene>();
        const PopupFrame frame = PopupFrame::Build(scene.CreateRoot("Popups"), "Notice", 600, 300);
        frame.dialog.AddBehaviour<StandardPopup>();
    });
    driver.LoadScene(SceneNames::Lobby);
    auto& notice = *driver.Get("Notice").GetBehaviour<StandardPopup>();
    notice.InternalShow();
    // Two seconds is far beyond the usual half second, so a count of 0 here comes from the open
    // dialog and not from the delay.
    driver.StepSeconds(2);
    EXPECT_EQ(privacy.asked, 0);
    notice.Hide();
    // Two frames are enough: the half second is not waited for again once the dialog closes.
    driver.Step(2);
    EXPECT_EQ(privacy.asked, 1);
}

}  // namespace starting_balance_test
}  // namespace paigow::shell
