/*
 * Appends two post-login steps, each of which must call next to hand the login on. The first does
 * so without waiting for its answer, the second when the title data load ends.
 */
#include "economy/titledata/ServerSettingsLogin.h"

#include <functional>
#include <utility>

#include "economy/titledata/PlayFabSegments.h"
#include "economy/titledata/PlayFabTitleData.h"
#include "engine/Context.h"
#include "save/LoginHandler.h"

namespace paigow::economy {

void ServerSettingsLogin::Install(engine::Context& context) {
    auto& state = context.Shared<ServerSettingsLogin>();
    if (state.installed) return;
    state.installed = true;
    auto& steps = context.Shared<save::LoginHandler>().PostLoginSteps;
    steps.push_back([&context](std::function<void()> next) {
        context.Service<PlayFabSegments>().GetAllSegments();
        next();
    });
    steps.push_back([&context](std::function<void()> next) {
        // Both outcomes lead to next, so a failed load moves the login on too.
        context.Service<PlayFabTitleData>().LoadTitleData(
            next, [next](const save::PlayFabError&) { next(); });
    });
}

}  // namespace paigow::economy
