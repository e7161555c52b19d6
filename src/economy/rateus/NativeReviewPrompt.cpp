#include "economy/rateus/NativeReviewPrompt.h"

#include <string>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/UrlOpener.h"
#include "shell/options/StudioLinks.h"

namespace paigow::economy {

NativeReviewPrompt::NativeReviewPrompt(engine::Context& appContext) : context(appContext) {}

void NativeReviewPrompt::Show() {
    // Phones hand the rating to the store's own review sheet; a desktop has
    // none, so the rating page opens in the browser on every system version.
    const std::string page(shell::StudioLinks::RatingPage);
    auto* opener = context.Find<engine::UrlOpener>();
    if (opener == nullptr) {
        context.GetLog().Info("Rating page not opened, no browser to open it in: " + page);
        return;
    }
    if (!opener->Open(page)) context.GetLog().Warning("Rating page could not be opened: " + page);
}

}  // namespace paigow::economy
