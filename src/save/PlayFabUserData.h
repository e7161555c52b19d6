#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.h"
#include "engine/Event.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Context;
class KeyValueStore;
}  // namespace paigow::engine

namespace paigow::save {

// Who the player is on the cloud account: the ids of the last login, the
// display name, the avatar, when the account began and where, and the
// Facebook profile. Reached as context.Service<save::PlayFabUserData>().
class PlayFabUserData {
public:
    static constexpr std::string_view PlayFabIdPlayerPrefKey = "PlayFabIdPlayerPrefKey";
    static constexpr std::string_view PlayFabEntityIdPlayerPrefKey = "PlayFabEntityIdPlayerPrefKey";
    static constexpr std::string_view PlayFabDisplayNamePlayerPrefKey =
        "PlayFabDisplayNamePlayerPrefKey";
    static constexpr std::string_view PlayFabAvatarIdPlayerPrefKey = "PlayFabAvatarIdPlayerPrefKey";
    static constexpr std::string_view PlayFabFrameIdPlayerPrefKey = "PlayFabFrameIdPlayerPrefKey";
    static constexpr std::size_t DisplayNameLength = 15;
    static constexpr std::string_view InitialDisplayNamePrefix = "Player #";
    static constexpr std::string_view FacebookProfilePath =
        "/me?fields=last_name,first_name,name,email";

    using Callback = std::function<void()>;

    explicit PlayFabUserData(engine::Context& context);
    PlayFabUserData(const PlayFabUserData&) = delete;
    PlayFabUserData& operator=(const PlayFabUserData&) = delete;

    std::string CurrentPlayfabID() const;
    void SetCurrentPlayfabID(std::string_view id);
    std::string CurrentEntityId() const;
    void SetCurrentEntityId(std::string_view id);
    // Read cut to DisplayNameLength characters.
    std::string DisplayName() const;
    void StoreDisplayName(std::string_view name);
    std::string AvatarId() const;
    void SetAvatarId(std::string_view url);
    bool AccountDeleted() const;
    // Setting it true also raises OnAccountDeleted.
    void SetAccountDeleted(bool deleted);

    engine::Event<> OnDisplayNameChanged;
    engine::Event<> OnAccountDeleted;

    std::optional<UserAccountInfo> accountInfo;
    std::optional<engine::DateTime> firstLogin;
    std::string countryCode;
    std::string FacebookFirstName;
    std::string FacebookLastName;
    std::string FacebookID;
    // The callbacks of the display-name update in flight.
    Callback UpdateDisplayNameSuccessAction;
    Callback UpdateDisplayNameErrorAction;

    // Keeps what a login told about the account.
    void SetPlayfabData(const LoginResult& loginResult, Callback onSetDataFinished = {});
    // Reads the account's display name from the service again.
    void SetDisplayName();
    // Gives an account without a display name its first one.
    void SetInitialDisplayName();
    void UpdateDisplayName(const std::string& name, Callback success = {}, Callback error = {});
    void UpdateDisplayNameWithFacebook(const std::string& firstname, const std::string& lastname);
    void LoadFacebookData();

    // The Facebook name as shown: the first name, a space and the last
    // name's first letter; the first name alone when there is no last name.
    static std::string FacebookDisplayName(const std::string& firstname,
                                           const std::string& lastname);

private:
    engine::KeyValueStore& Store() const;
    bool FacebookLoggedIn() const;

    engine::Context& context;
    // Lets late answers see that this object is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::save
