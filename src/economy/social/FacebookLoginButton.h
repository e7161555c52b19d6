#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// The Facebook button of the lobby and of the options: signs the player in
// (logging in, linking the identity to this account, or moving the device
// to the account that owns it), brings that account's cloud save in, and
// pays the first Facebook login's reward once per save, after the download
// has told whether the cloud's save had it paid already. Logged in, the
// options' button logs out and the lobby's invites friends.
class FacebookLoginButton : public engine::Behaviour {
public:
    enum class State { Login = 0, Logout = 1, Friendinvite = 2 };

    static constexpr std::string_view LoginText = "Login with Facebook";
    static constexpr std::string_view LogoutText = "Logout";
    static constexpr std::string_view InviteText = "Invite friends";
    static constexpr std::string_view LoginImage = "button";
    static constexpr std::string_view LogoutImage = "button_close";
    static constexpr std::string_view IconSuffix = "Icon";
    static constexpr std::string_view TextSuffix = "Text";
    static constexpr std::string_view NoteSuffix = "FreeChipsNote";

    // A button named name, centred at (x, y) on parent, width x height.
    static FacebookLoginButton& Build(engine::Node& parent, std::string_view name, float x, float y,
                                      float width, float height, bool isOptionsButton);

    // "Get <b>100,000<sprite=0> FREE</b> Chips!"
    static std::string FreeChipsNote(double chips);

    State CurrentState() const;
    // A sign-in started by this button has not ended yet.
    bool IsBusy() const { return busy; }
    void UpdateButton(bool reachable);
    void ButtonPressed();

    engine::Node* fbIcon = nullptr;
    engine::Node* buttonText = nullptr;
    engine::Node* freeChipsNote = nullptr;
    engine::Node* freeChipsText = nullptr;
    bool isOptionsButton = false;
    std::string previousPlayfabId;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoggedIn(const save::LoginResult& result);
    void AccountsLinked();
    void MovedToAccount(const save::LoginResult& result);
    // The cloud save of the account now logged in; then runs once the
    // download has an outcome (the merge choice included).
    void DownloadPlayerPrefs(bool forceMerge, std::function<void()> then);
    void HandleFacebookLogin();
    void Finished();
    bool Reachable() const;
    void ShowOverlay();
    void HideOverlay();
    void Refresh();

    // A press while a sign-in runs starts nothing.
    bool busy = false;
    engine::SubscriptionSet subscriptions;
    engine::ScopedSubscription mergeChoice;
    // Lets late answers see that the button is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::economy
