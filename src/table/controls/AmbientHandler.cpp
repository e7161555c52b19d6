/*
 * Applies the selected table's look once at Start: it derives the theme from the play mode, hands
 * that mode to the dealer if there is one, and leaves one logo active.
 */
#include "table/controls/AmbientHandler.h"

#include <cstddef>

#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/presentation/IDealerAnimation.h"

namespace paigow::table {

void AmbientHandler::Awake() {
    shared<AmbientHandler>().instance = this;
}

void AmbientHandler::OnDestroy() {
    // Cleared only if it still points here, so a newer handler's entry survives.
    if (shared<AmbientHandler>().instance == this) shared<AmbientHandler>().instance = nullptr;
}

void AmbientHandler::Start() {
    const rules::PaiGowPlayMode mode = context().Service<save::GlobalsAccessor>().SelectedTable();
    currentTableTheme = ThemeForMode(mode);
    if (auto* dealer = context().Find<IDealerAnimation>()) dealer->InitializeDealer(mode);
    // An index outside the list matches no logo, which hides them all.
    const auto shownLogo = static_cast<std::size_t>(LogoIndexForTheme(currentTableTheme));
    for (std::size_t i = 0; i < logos.size(); ++i) {
        if (engine::Node* logo = logos[i].Get()) logo->SetActive(i == shownLogo);
    }
}

}  // namespace paigow::table
