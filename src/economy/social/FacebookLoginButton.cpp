/*
 * Shows one button whose look and action follow from CurrentState, and runs the Facebook sign-in
 * behind it. A press in the Login state sets busy, shows the loader and hands PlayFabLogin four
 * callbacks. The three successful outcomes store or read the account id, go through
 * DownloadPlayerPrefs and end in HandleFacebookLogin, which pays the reward; the failure goes
 * straight to Finished. Finished is the one place that clears busy, so a path that did not reach
 * it would leave the button dead.
 */
#include "economy/social/FacebookLoginButton.h"

#include <cmath>
#include <utility>

#include "economy/IGotCoinsPopup.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "save/IPlayfabMergeUI.h"
#include "save/ISocialSignIn.h"
#include "save/KelNetwork.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabLogin.h"
#include "save/PlayFabUserData.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"
#include "shell/scenes/LoaderCanvas.h"

namespace paigow::economy {

namespace {

// Rounds to a whole number and inserts commas from the right, so positions still to be visited do
// not shift. For 100000 the six digits get a comma at 3, giving 100,000; the next position is 0,
// where the loop stops, so no comma leads the text.
std::string Grouped(double amount) {
    std::string digits = std::to_string(static_cast<long long>(std::llround(amount)));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

// Child positions are offsets from the button's centre. With width 300 and height 80 the icon is a
// 48 square at x -110, the text is 210 wide at x 20, and the note is 360 wide at y -62, below the
// button's lower edge.
FacebookLoginButton& FacebookLoginButton::Build(engine::Node& parent, std::string_view name,
                                                float x, float y, float width, float height,
                                                bool isOptionsButton) {
    engine::Node& node = shell::PopupFrame::AddNode(parent, name, x, y, width, height);
    node.SetImage(std::string(LoginImage));
    node.SetInteractable(true);
    auto& button = node.AddBehaviour<FacebookLoginButton>();
    button.isOptionsButton = isOptionsButton;
    const std::string base(name);
    button.fbIcon =
        &shell::PopupFrame::AddNode(node, base + std::string(IconSuffix), -width / 2 + height / 2,
                                    0, height * 0.6f, height * 0.6f);
    button.fbIcon->SetText("<b>f</b>");
    button.buttonText = &shell::PopupFrame::AddNode(
        node, base + std::string(TextSuffix), height / 4, 0, width - height - 10, height * 0.5f);
    button.freeChipsNote = &shell::PopupFrame::AddNode(node, base + std::string(NoteSuffix), 0,
                                                       -height / 2 - 22, width + 60, 36);
    // The note is a single node: one pointer is used to show and hide it, the other to set its
    // text.
    button.freeChipsText = button.freeChipsNote;
    node.OnClick().Subscribe([&button] { button.ButtonPressed(); });
    return button;
}

std::string FacebookLoginButton::FreeChipsNote(double chips) {
    return "Get <b>" + Grouped(chips) + "<sprite=0> FREE</b> Chips!";
}

// A context without a network service counts as offline.
bool FacebookLoginButton::Reachable() const {
    const auto* network = context().Find<save::IKelNetwork>();
    return network != nullptr && network->InternetReachable();
}

// Login is also the answer when offline or without a sign-in service, so a signed-in player who
// loses the connection sees the login look until it returns. Logout and Friendinvite therefore
// imply a reachable network and a logged-in Facebook session.
FacebookLoginButton::State FacebookLoginButton::CurrentState() const {
    const auto* social = context().Find<save::ISocialSignIn>();
    if (!Reachable() || social == nullptr || !social->IsFacebookLoggedIn()) return State::Login;
    return isOptionsButton ? State::Logout : State::Friendinvite;
}

// The argument decides only whether the button can be pressed; the look comes from CurrentState,
// which asks the network service itself. Each case sets the text, icon, image and note, because
// the button may come from any other state.
void FacebookLoginButton::UpdateButton(bool reachable) {
    node().SetInteractable(reachable);
    const auto& globals = context().Service<save::GlobalsAccessor>();
    switch (CurrentState()) {
        case State::Login:
            buttonText->SetText("<b>" + std::string(LoginText) + "</b>");
            fbIcon->SetActive(true);
            node().SetImage(std::string(LoginImage));
            freeChipsText->SetText(FreeChipsNote(save::GlobalsAccessor::FacebookLoginRewardChips));
            // The offer is shown only while this save has not had the reward.
            freeChipsNote->SetActive(!globals.FacebookLoginRewardClaimed());
            break;
        case State::Logout:
            buttonText->SetText("<b>" + std::string(LogoutText) + "</b>");
            fbIcon->SetActive(false);
            node().SetImage(std::string(LogoutImage));
            freeChipsNote->SetActive(false);
            break;
        case State::Friendinvite:
            buttonText->SetText("<b>" + std::string(InviteText) + "</b>");
            fbIcon->SetActive(true);
            node().SetImage(std::string(LoginImage));
            freeChipsNote->SetActive(false);
            break;
    }
}

void FacebookLoginButton::Refresh() {
    UpdateButton(Reachable());
}

// Subscribes to the three things the look depends on: connection, Facebook session and balance.
// The closing Refresh picks up whatever changed while the button was disabled and no subscription
// was held.
void FacebookLoginButton::OnEnable() {
    subscriptions.Add(context().Shared<save::KelNetwork>().OnInternetStateChanged,
                      [this](bool reachable) { UpdateButton(reachable); });
    if (auto* social = context().Find<save::ISocialSignIn>())
        subscriptions.Add(social->OnFacebookLoggedInChanged, [this](bool) { Refresh(); });
    // The note goes once the reward is paid, here or by a cloud save.
    subscriptions.Add(context().Service<save::GlobalsAccessor>().OnMoneyChanged,
                      [this](double) { Refresh(); });
    Refresh();
}

// Drops only the subscriptions that redraw the button. A sign-in already running goes on, and so
// does a merge choice being waited for, which has its own subscription.
void FacebookLoginButton::OnDisable() {
    subscriptions.Clear();
}

// The state is read afresh at the press, not taken from what was last drawn. Logout and
// Friendinvite finish within this call; only Login sets busy and waits for answers.
void FacebookLoginButton::ButtonPressed() {
    if (busy) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    auto* social = context().Find<save::ISocialSignIn>();
    const State state = CurrentState();
    if (state == State::Logout) {
        if (social != nullptr) social->LogoutFacebook();
        // The save's own flag is cleared even when there is no sign-in service to log out of.
        context().Service<save::GlobalsAccessor>().SetFacebookLogged(false);
        Refresh();
        return;
    }
    if (state == State::Friendinvite) {
        context().GetLog().Info("Friend invitations are not offered on this platform.");
        return;
    }
    busy = true;
    ShowOverlay();
    // Must be read before the login starts: LoggedIn and AccountsLinked compare it with the id
    // they find afterwards to tell whether the device changed accounts.
    previousPlayfabId = context().Service<save::PlayFabUserData>().CurrentPlayfabID();
    std::weak_ptr<int> alive = lifetime;
    // Wraps a login callback so that it does nothing once the button is destroyed. The weak
    // pointer is captured by value and checked before the inner call touches this; the generic
    // arguments let one wrapper serve all the result types.
    auto guarded = [alive](auto call) {
        return [alive, call](const auto&... args) {
            if (!alive.expired()) call(args...);
        };
    };
    context().Service<save::PlayFabLogin>().LoginWithFacebook(
        guarded([this](const save::LoginResult& result) { LoggedIn(result); }),
        guarded([this](const save::EmptyResult&) { AccountsLinked(); }),
        guarded([this](const save::LoginResult& result) { MovedToAccount(result); }),
        guarded([this](const save::PlayFabError&) {
            context().GetLog().Info("Failure");
            // Each of the four outcomes clears this flag, so it does not outlast the attempt.
            context().Service<save::PlayFabLogin>().WillPotentiallyLinkIdentity = false;
            Finished();
        }));
}

void FacebookLoginButton::LoggedIn(const save::LoginResult& result) {
    context().GetLog().Info("LoggedIn");
    context().Service<save::PlayFabLogin>().WillPotentiallyLinkIdentity = false;
    // An empty previous id means there was no earlier account to move from. Going from "A" to "B"
    // counts as moved and forces the merge; "A" to "A", or nothing to "A", does not.
    const bool moved = !previousPlayfabId.empty() && previousPlayfabId != result.PlayFabId;
    // The new account's data is stored before the download is requested.
    context().Service<save::PlayFabUserData>().SetPlayfabData(result);
    DownloadPlayerPrefs(moved, [this] { HandleFacebookLogin(); });
}

// This outcome brings no LoginResult, so the account is compared through the id held in the user
// data. The Facebook data and display name are requested without waiting for the download's
// outcome.
void FacebookLoginButton::AccountsLinked() {
    context().GetLog().Info("AccountsLinked");
    context().Service<save::PlayFabLogin>().WillPotentiallyLinkIdentity = false;
    auto& userData = context().Service<save::PlayFabUserData>();
    const bool moved =
        !previousPlayfabId.empty() && previousPlayfabId != userData.CurrentPlayfabID();
    DownloadPlayerPrefs(moved, [this] { HandleFacebookLogin(); });
    userData.LoadFacebookData();
    userData.SetInitialDisplayName();
}

// One download, with the merge forced: the device's save meets the save of
// the account it moved to, never the old account's version.
void FacebookLoginButton::MovedToAccount(const save::LoginResult& result) {
    context().GetLog().Info("newAccount");
    context().Service<save::PlayFabLogin>().WillPotentiallyLinkIdentity = false;
    context().Service<save::PlayFabUserData>().SetPlayfabData(result);
    DownloadPlayerPrefs(true, [this] {
        HandleFacebookLogin();
        auto& globals = context().Service<save::GlobalsAccessor>();
        // Raised even when no reward was added, so that balance displays pick up the account's
        // chips.
        globals.OnMoneyChanged.Raise(globals.Money());
    });
}

// Turns the download's four possible answers into one continuation. No data and an error also lead
// to it, since otherwise busy would stay set and the loader would stay up. Only a conflict delays
// it, until the merge choice has been applied.
void FacebookLoginButton::DownloadPlayerPrefs(bool forceMerge, std::function<void()> then) {
    std::weak_ptr<int> alive = lifetime;
    // Shared because each callback below holds its own copy of outcome. Emptying the one function
    // before calling it makes the continuation run at most once, whichever copy gets there first.
    auto done = std::make_shared<std::function<void()>>(std::move(then));
    auto outcome = [alive, done] {
        if (alive.expired() || !*done) return;
        auto next = std::exchange(*done, {});
        next();
    };
    auto& sync = context().Service<save::PlayFabDataSync>();
    sync.DownloadPlayerPrefKeys(
        [this, outcome] {
            context().GetLog().Info("PLAYER PREFS DOWNLOAD SUCCESS");
            outcome();
        },
        [this, outcome] {
            context().GetLog().Info("No data was found on the playfab server.");
            outcome();
        },
        [this, alive, outcome](const save::GetUserDataResult& cloud) {
            if (alive.expired()) return;
            context().GetLog().Info(
                "Conflict found after downloading Data from Playfab Server. Add MergeUI here! "
                "Most likely, user downloaded an old save onto a new device here.");
            // The loader makes way for the merge dialogue while the player decides; busy stays
            // set, so the button still starts nothing.
            HideOverlay();
            auto apply = [this, alive, cloud, outcome](save::MergeDialogueResult choice) {
                if (alive.expired()) return;
                mergeChoice.Reset();
                context().Service<save::PlayFabDataSync>().ApplyMergeChoice(
                    choice, cloud, [this, alive, outcome] {
                        if (alive.expired()) return;
                        auto& globals = context().Service<save::GlobalsAccessor>();
                        // The merge may have changed the balance, so listeners are told before the
                        // continuation runs.
                        globals.OnMoneyChanged.Raise(globals.Money());
                        outcome();
                    });
            };
            auto* mergeUI = context().Find<save::IPlayfabMergeUI>();
            // With no dialogue to ask, the device's save wins, and the sign-in can still finish.
            if (mergeUI == nullptr) {
                apply(save::MergeDialogueResult::UseLocal);
                return;
            }
            // Subscribed before Show, so that a choice raised during that call is not missed.
            mergeChoice = engine::ScopedSubscription(mergeUI->OnDialogueChoiceMade, apply);
            mergeUI->Show(cloud);
        },
        [this, outcome](const save::PlayFabError& error) {
            context().GetLog().Error("Error while trying download Player Prefs. \n" +
                                     error.Report());
            outcome();
        },
        forceMerge);
}

// Common end of the three successful outcomes.
void FacebookLoginButton::HandleFacebookLogin() {
    HideOverlay();
    auto& globals = context().Service<save::GlobalsAccessor>();
    if (!globals.FacebookLoginRewardClaimed()) {
        // Marked as claimed before the chips are added, so that a Refresh caused by the new
        // balance already finds the reward taken and hides the note.
        globals.SetFacebookLoginRewardClaimed(true);
        const double chips = save::GlobalsAccessor::FacebookLoginRewardChips;
        globals.AddMoneyWithEvent(chips, save::ChipsEarnedType::FacebookLogin);
        context().GetAudio().Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory,
                                  false);
        if (auto* gotCoins = context().Find<IGotCoinsPopup>()) gotCoins->Show(chips);
    }
    globals.SetFacebookLogged(true);
    Finished();
}

// Hides the loader again because the failure path arrives here without passing through
// HandleFacebookLogin. Busy is cleared first, and the Refresh then redraws the button for the new
// state.
void FacebookLoginButton::Finished() {
    busy = false;
    HideOverlay();
    Refresh();
}

// Without a loader on the current screen the sign-in simply runs with no overlay.
void FacebookLoginButton::ShowOverlay() {
    if (auto* loader = context().Shared<shell::LoaderCanvas>().instance) loader->Show();
}

void FacebookLoginButton::HideOverlay() {
    if (auto* loader = context().Shared<shell::LoaderCanvas>().instance) loader->Hide();
}

}  // namespace paigow::economy
