#include "shell/privacy/UserLocationHandler.h"

#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "engine/Context.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "save/GlobalsAccessor.h"
#include "save/IpStackAPI.h"
#include "save/PlayerPrefKeys.h"
#include "shell/privacy/LocationData.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::shell {

void UserLocationHandler::Start() {
    if (!context().Store().GetString(save::PlayerPrefKeys::USER_COUNTRY).empty()) {
        InitPrivacy();
        return;
    }
    RequestLocation();
}

void UserLocationHandler::OnDestroy() {
    alive.reset();
}

void UserLocationHandler::RequestLocation() {
    // The lookup's address carries its access key: it is sent, never logged.
    const std::string url = context().Service<save::IpStackAPI>().CheckUrl();
    auto* http = context().Find<engine::HttpClient>();
    if (url.empty()) {
        // A game without a server to ask cannot know the country: the player
        // counts as outside the EU for this run, and a later start with the
        // lookup set up asks.
        context().GetLog().Info(std::string(NoLookupLog));
        InitPrivacy();
        return;
    }
    if (http == nullptr) {
        Fail("there is no web client");
        return;
    }
    engine::HttpClient::Request request;
    request.url = url;
    http->Send(std::move(request),
               [this, watch = std::weak_ptr<bool>(alive)](engine::HttpClient::Response response) {
                   if (watch.expired()) return;
                   OnAnswer(response.completed, response.status, response.body, response.failure);
               });
}

void UserLocationHandler::OnAnswer(bool completed, int status, std::string_view body,
                                   std::string_view failure) {
    if (!completed) {
        Fail(failure.empty() ? std::string_view("no answer") : failure);
        return;
    }
    if (status < 200 || status > 299) {
        Fail("HTTP " + std::to_string(status));
        return;
    }
    if (body.empty()) {
        Fail("the answer is empty");
        return;
    }
    const std::optional<LocationData> data = LocationData::FromBody(body);
    if (!data) {
        Fail("the answer is not JSON");
        return;
    }
    // Without both there is nothing to decide the consent by; counting it as
    // outside the EU would skip a consent the player may owe.
    if (!data->TellsCountry()) {
        Fail("the answer tells no country and no EU membership");
        return;
    }
    std::string country = data->country_code;
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    context().Service<save::GlobalsAccessor>().SetUserWithinEU(*data->location->is_eu);
    context().Store().SetString(save::PlayerPrefKeys::USER_COUNTRY, country);
    InitPrivacy();
}

void UserLocationHandler::InitPrivacy() {
    if (PrivacyHandler* handler = context().Shared<PrivacyHandler>().instance) handler->Init();
}

void UserLocationHandler::Fail(std::string_view reason) {
    context().GetLog().Error(std::string(WwwErrorPrefix) + std::string(reason));
}

}  // namespace paigow::shell
