#pragma once

#include <string_view>

#include "engine/NodeRef.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Context;
class Node;
}  // namespace paigow::engine

namespace paigow::economy {

// Explains the golden bucket: how it fills, where it stops and how it is
// emptied.
class GoldenBucketInfoPopup final : public shell::StandardPopup {
public:
    static constexpr std::string_view NodeName = "GoldenBucketInfoPopup";
    static constexpr std::string_view CloseButtonName = "GoldenBucketInfoCloseButton";
    static constexpr std::string_view TextName = "GoldenBucketInfoText";
    static constexpr std::string_view Explanation =
        "Every bet you place drops a share of its chips into your <color=#FFD21A>Golden "
        "Bucket</color>.\nThe emptier the bucket, the bigger the share.\n\nWhen the bucket is "
        "full it stops filling: buy it to collect every chip it holds!";

    struct Shared {
        // The scene's dialog; a weak reference, since a dialog that was never
        // opened is destroyed with its scene without being told.
        engine::NodeRef instance;
        GoldenBucketInfoPopup* Instance() const;
    };

    static GoldenBucketInfoPopup& Build(engine::Node& popupCanvas);
    // Opens the scene's dialog; nothing without one.
    static void Show(engine::Context& context);
};

}  // namespace paigow::economy
