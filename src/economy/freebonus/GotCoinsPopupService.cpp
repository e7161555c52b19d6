/*
 * Connects the rest of the game to the dialog without holding a pointer to it: calls go to the
 * dialog's static methods, which look up the instance each time. ProvideTo must run before the
 * first Show, because the dialog is made from the resource registered there.
 */
#include "economy/freebonus/GotCoinsPopupService.h"

#include <string>

#include "economy/freebonus/GotCoinsPopup.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/ResourceLibrary.h"

namespace paigow::economy {

GotCoinsPopupService::GotCoinsPopupService(engine::Context& runContext) : context(runContext) {}

GotCoinsPopupService& GotCoinsPopupService::ProvideTo(engine::Context& context) {
    context.Service<engine::ResourceLibrary>().Register(
        std::string(GotCoinsPopup::ResourceName),
        [](engine::Node& root) { GotCoinsPopup::Build(root); });
    GotCoinsPopupService& service = context.Service<GotCoinsPopupService>();
    context.ProvideReference<IGotCoinsPopup>(service);
    return service;
}

void GotCoinsPopupService::Show(double coins) {
    GotCoinsPopup::Show(context, coins);
}

bool GotCoinsPopupService::IsShown() const {
    return GotCoinsPopup::IsActive(context);
}

}  // namespace paigow::economy
