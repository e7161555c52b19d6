/*
 * Keeps the player's ids, name, avatar and deletion mark in the key-value store, and the rest of
 * what a login reports in plain fields. SetPlayfabData takes in a login: it stores the reported
 * name and avatar, then has a first name made if the stored one is empty. UpdateDisplayName sends
 * a name to the service and stores it only from the success answer. Answers may arrive after this
 * object is destroyed, so each callback that uses a member holds a weak pointer to lifetime and
 * tests it first.
 */
#include "save/PlayFabUserData.h"

#include <memory>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "save/ISocialSignIn.h"
#include "save/KelTime.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::save {

namespace {

// Names may hold any letters, so the cut falls between characters, never
// inside one.
std::string FirstCharacters(std::string_view text, std::size_t count) {
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so only the other bytes are
    // counted. The post-increment compares the characters already passed: for "Zoë K" and count 3,
    // ë takes two bytes, the space at index 4 starts the fourth character, and the four bytes of
    // "Zoë" are returned.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool startsCharacter = (byte & 0xC0) != 0x80;
        if (startsCharacter && characters++ == count) return std::string(text.substr(0, i));
    }
    // Reached when the text has count characters or fewer, or is empty.
    return std::string(text);
}

}  // namespace

PlayFabUserData::PlayFabUserData(engine::Context& appContext) : context(appContext) {}

engine::KeyValueStore& PlayFabUserData::Store() const {
    return context.Store();
}

std::string PlayFabUserData::CurrentPlayfabID() const {
    return Store().GetString(PlayFabIdPlayerPrefKey, "");
}

void PlayFabUserData::SetCurrentPlayfabID(std::string_view id) {
    Store().SetString(PlayFabIdPlayerPrefKey, id);
}

std::string PlayFabUserData::CurrentEntityId() const {
    return Store().GetString(PlayFabEntityIdPlayerPrefKey, "");
}

void PlayFabUserData::SetCurrentEntityId(std::string_view id) {
    Store().SetString(PlayFabEntityIdPlayerPrefKey, id);
}

// The store keeps the full name and only this read cuts it: "Player #0123456789ABCDEF" comes back
// as "Player #0123456".
std::string PlayFabUserData::DisplayName() const {
    return FirstCharacters(Store().GetString(PlayFabDisplayNamePlayerPrefKey, ""),
                           DisplayNameLength);
}

void PlayFabUserData::StoreDisplayName(std::string_view name) {
    Store().SetString(PlayFabDisplayNamePlayerPrefKey, name);
}

std::string PlayFabUserData::AvatarId() const {
    return Store().GetString(PlayFabAvatarIdPlayerPrefKey, "");
}

void PlayFabUserData::SetAvatarId(std::string_view url) {
    Store().SetString(PlayFabAvatarIdPlayerPrefKey, url);
}

// A missing key reads as 0, so a store without the mark counts as not deleted.
bool PlayFabUserData::AccountDeleted() const {
    return Store().GetInt(PlayerPrefKeys::ACCOUNT_DELETED, 0) == 1;
}

void PlayFabUserData::SetAccountDeleted(bool deleted) {
    Store().SetInt(PlayerPrefKeys::ACCOUNT_DELETED, deleted ? 1 : 0);
    // Raised after the write, so a listener that asks AccountDeleted() gets true.
    if (deleted) OnAccountDeleted.Raise();
}

bool PlayFabUserData::FacebookLoggedIn() const {
    const auto* social = context.Find<ISocialSignIn>();
    return social != nullptr && social->IsFacebookLoggedIn();
}

// The login's player id must be stored before this runs: a generated name is built from
// CurrentPlayfabID(), not from loginResult.PlayFabId.
void PlayFabUserData::SetPlayfabData(const LoginResult& loginResult, Callback onSetDataFinished) {
    const engine::Log& log = context.GetLog();
    accountInfo = loginResult.AccountInfo;
    if (accountInfo) {
        // An account without a name overwrites the stored one with empty text, which is what lets
        // SetInitialDisplayName act below.
        StoreDisplayName(accountInfo->DisplayName);
        SetAvatarId(accountInfo->AvatarUrl);
    }
    if (FacebookLoggedIn()) {
        log.Info("SET FACEBOOK DATA - LOAD FACEBOOK DATA");
        LoadFacebookData();
    } else {
        log.Info("SET FACEBOOK DATA - NOT LOGGEN INTO FACEBOOK ... FACEBOOK ID = " + FacebookID +
                 " --- AVATAR = " + AvatarId());
    }
    SetInitialDisplayName();
    // The current time stands in until the profile supplies a creation date.
    firstLogin = context.Service<KelTime>().Now();
    countryCode.clear();
    if (loginResult.Profile) {
        if (loginResult.Profile->Created) {
            firstLogin = loginResult.Profile->Created;
            log.Info("FirstLogin: " + firstLogin->ToInvariantString());
        }
        // The first listed location decides the country; with no profile or no locations the code
        // stays empty.
        if (!loginResult.Profile->Locations.empty())
            countryCode = loginResult.Profile->Locations.front().CountryCode;
    }
    if (onSetDataFinished) onSetDataFinished();
}

void PlayFabUserData::SetInitialDisplayName() {
    context.GetLog().Info("SetInitialDisplayName");
    // Any stored name is kept, so a later login does not replace the player's own choice.
    if (!Store().GetString(PlayFabDisplayNamePlayerPrefKey, "").empty()) return;
    const std::string name = std::string(InitialDisplayNamePrefix) + CurrentPlayfabID();
    auto* social = context.Find<ISocialSignIn>();
    if (social == nullptr || !social->IsFacebookLoggedIn()) {
        UpdateDisplayName(name);
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    // Both answers end in a name update: the Facebook name on success, the numbered one on
    // failure.
    social->GetFirstAndLastName(
        [this, alive](const std::string& first, const std::string& last) {
            if (!alive.expired()) UpdateDisplayNameWithFacebook(first, last);
        },
        [this, alive, name] {
            if (!alive.expired()) UpdateDisplayName(name);
        });
}

std::string PlayFabUserData::FacebookDisplayName(const std::string& firstname,
                                                 const std::string& lastname) {
    if (lastname.empty()) return firstname;
    // One character, not one byte: "Ana" and "Öztürk" give "Ana Ö".
    return firstname + " " + FirstCharacters(lastname, 1);
}

void PlayFabUserData::UpdateDisplayNameWithFacebook(const std::string& firstname,
                                                    const std::string& lastname) {
    UpdateDisplayName(FacebookDisplayName(firstname, lastname));
}

void PlayFabUserData::UpdateDisplayName(const std::string& name, Callback success, Callback error) {
    // Replaces both callbacks, an omitted one with an empty function, so each is tested before it
    // is called.
    UpdateDisplayNameSuccessAction = std::move(success);
    UpdateDisplayNameErrorAction = std::move(error);
    std::weak_ptr<int> alive = lifetime;
    context.Service<PlayFabClientAPI>().UpdateUserTitleDisplayName(
        name,
        [this, alive, name](const std::string& stored) {
            if (alive.expired()) return;
            if (UpdateDisplayNameSuccessAction) UpdateDisplayNameSuccessAction();
            // The service's version of the name is stored, not the requested one, and before the
            // event so that listeners read the new name.
            StoreDisplayName(stored);
            OnDisplayNameChanged.Raise();
            context.GetLog().Info("Set new display name to <b>" + name + "</b>");
        },
        [this, alive](const PlayFabError&) {
            if (alive.expired()) return;
            if (UpdateDisplayNameErrorAction) UpdateDisplayNameErrorAction();
            context.GetLog().Error("Update Display Name failed!");
        });
}

void PlayFabUserData::SetDisplayName() {
    std::weak_ptr<int> alive = lifetime;
    context.Service<PlayFabClientAPI>().GetAccountInfo(
        [this, alive](const UserAccountInfo& info) {
            if (alive.expired()) return;
            accountInfo = info;
            StoreDisplayName(info.DisplayName);
            // Does nothing unless the account's name, just stored, is empty.
            SetInitialDisplayName();
            OnDisplayNameChanged.Raise();
        },
        [](const PlayFabError&) {});
}

void PlayFabUserData::LoadFacebookData() {
    context.GetLog().Info("LoadFacebookData");
    auto* social = context.Find<ISocialSignIn>();
    if (social == nullptr) return;
    std::weak_ptr<int> alive = lifetime;
    social->FacebookGraphRequest(
        FacebookProfilePath,
        [this, alive](const ISocialSignIn::GraphFields& fields) {
            if (alive.expired()) return;
            // A field absent from the answer leaves its earlier value in place.
            if (auto it = fields.find("first_name"); it != fields.end())
                FacebookFirstName = it->second;
            if (auto it = fields.find("last_name"); it != fields.end())
                FacebookLastName = it->second;
            if (auto it = fields.find("id"); it != fields.end()) {
                FacebookID = it->second;
                context.GetLog().Info("FACEBOOK ID = " + FacebookID);
            }
        },
        [this, alive](const std::string& error) {
            if (!alive.expired()) context.GetLog().Info("FACEBOOK LOAD DATA ERROR = " + error);
        });
}

}  // namespace paigow::save
