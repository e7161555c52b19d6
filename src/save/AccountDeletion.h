#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// The deletion of the player's cloud account, as the delete-account dialog
// starts it: the server flags the account (which, on the server, removes
// every identity on every device and ends every session), then the game
// unlinks what this device knows of, step by step, and finally forgets the
// session and every sign-in credential and marks the account deleted on the
// device. A step that succeeds is asked again, since one identity of a kind
// may not be the last, but never more than MaximumTriesPerStep times, so a
// service that answers success to nothing linked cannot hold the chain.
// Reached as context.Service<save::AccountDeletion>().
class AccountDeletion {
public:
    static constexpr std::string_view FunctionName = "SetDeleteAccountFlag";
    static constexpr int MaximumTriesPerStep = 4;
    static constexpr std::string_view FlagFailedLog = "Opps Something went wrong: ";
    // The sign-in credentials the device holds for the account.
    static constexpr std::array<std::string_view, 2> SignInCredentials = {
        PlayerPrefKeysNotSync::APPLE_SIGN_ID_TOKEN, PlayerPrefKeysNotSync::FACEBOOK_ACCESS_TOKEN};

    enum class Outcome { Deleted, FlagFailed };
    // The unlink steps, in order.
    enum class Step {
        UnlinkAndroidDeviceID,
        UnlinkIOSDeviceID,
        UnlinkApple,
        UnlinkFacebookAccount
    };

    explicit AccountDeletion(engine::Context& context);
    AccountDeletion(const AccountDeletion&) = delete;
    AccountDeletion& operator=(const AccountDeletion&) = delete;

    // Starts the deletion; onFinished runs once at its end. False, and
    // nothing starts, while a deletion is under way or once the account is
    // deleted.
    bool Start(std::function<void(Outcome)> onFinished);
    bool IsDeleting() const { return deleting; }

private:
    void Unlink(Step step, int tries);
    void SendUnlink(Step step, std::function<void(const EmptyResult&)> onSuccess,
                    std::function<void(const PlayFabError&)> onError);
    void Finish(Outcome outcome);
    void ForgetTheAccount();

    engine::Context& context;
    bool deleting = false;
    std::function<void(Outcome)> finished;
    // Lets late answers see that this object is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
