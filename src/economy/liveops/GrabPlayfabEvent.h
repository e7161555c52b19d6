#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace paigow::engine {
class Context;
}
namespace paigow::save {
struct PlayFabError;
}

namespace paigow::economy {

// The two live-operations events the operators leave in the player's cloud
// user data, a gift of chips and a special offer: read one, or take it.
// Taking is one call that removes the key and answers the value it
// removed, so the game pays exactly what it took, and of two devices only
// one takes an event. Reached as context.Service<economy::GrabPlayfabEvent>().
class GrabPlayfabEvent {
public:
    static constexpr std::string_view FreeCoinsKey = "GrabEvent_FreeCoins";
    static constexpr std::string_view SpecialOfferKey = "GrabEvent_SpecialOffer";

    // The value; empty when the key is absent or empty.
    using OnResult = std::function<void(const std::string&)>;
    using OnError = std::function<void(const save::PlayFabError&)>;

    explicit GrabPlayfabEvent(engine::Context& context);
    GrabPlayfabEvent(const GrabPlayfabEvent&) = delete;
    GrabPlayfabEvent& operator=(const GrabPlayfabEvent&) = delete;

    void GrabEvent(std::string_view keyString, OnResult onResult, OnError onError);
    void GrabEventFreeCoins(OnResult onResult, OnError onError);
    void GrabEventSpecialOffer(OnResult onResult, OnError onError);

    // Removes the key; onSuccess gets the value this removal took, empty
    // when there was nothing left to take. Either callback may be absent.
    void DeleteGrabEvent(std::string_view keyString, OnResult onSuccess, OnError onError);
    void DeleteGrabEventFreeCoins(OnResult onSuccess, OnError onError);
    void DeleteGrabEventSpecialOffer(OnResult onSuccess, OnError onError);

private:
    engine::Context& context;
};

}  // namespace paigow::economy
