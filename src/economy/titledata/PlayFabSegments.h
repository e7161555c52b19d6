#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "economy/titledata/PurchaseSegment.h"
#include "engine/Event.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The player's purchase segment: computed by the server from the player's
// validated purchases, fetched after every login and purchase, kept in the
// save so that it stays in force offline and on other devices. A fetch that
// fails, or answers what is no segment, leaves the stored one in force.
// Reached as context.Service<economy::PlayFabSegments>().
class PlayFabSegments {
public:
    static constexpr std::string_view FunctionName = "GetPurchaseSegment";
    static constexpr std::string_view PlayerIdParameter = "playerID";
    static constexpr std::string_view SegmentField = "segment";
    // A failed call is tried again after 1, 2, ... seconds, this many times,
    // before its error is reported.
    static constexpr int MaximumRetries = 3;

    static constexpr std::string_view FetchLog = "Bucket: GetPurchaseSegment";
    static constexpr std::string_view SegmentLog = "Bucket: USER CURRENT PURCHASE SEGMENT = ";
    static constexpr std::string_view FailedLog = "Bucket: Get Purchase Segement Failed = ";

    // The segment's text as the server sent it.
    using Success = std::function<void(const std::string& segment)>;
    using Failure = std::function<void(const save::PlayFabError&)>;

    explicit PlayFabSegments(engine::Context& context);
    PlayFabSegments(const PlayFabSegments&) = delete;
    PlayFabSegments& operator=(const PlayFabSegments&) = delete;

    // Stored under "LOCAL_PURCHASE_SEGMENT" as the value's name.
    PurchaseSegment CurrentPurchaseSegment() const;
    void SetCurrentPurchaseSegment(PurchaseSegment segment);

    // The segment when this run began, then the last one fetched.
    int ServerPurchaseSegment = 0;
    // Set by the developer menu's choice: the server is not asked again in
    // this run, and an answer still on its way is not taken.
    bool SetPurchaseSegmentByDebug = false;
    void SetPurchaseSegmentFromDebugMenu(PurchaseSegment segment);

    // After each successful fetch.
    engine::Event<> OnPurchaseSegmentChanged;

    // Asks the server (both callbacks may be absent). Nothing at all happens
    // while the developer's choice holds.
    void GetPurchaseSegment(Success onSuccess = {}, Failure onError = {});
    void GetAllSegments() { GetPurchaseSegment(); }

    // Exact, case-sensitive names; anything else is NonSpender.
    static PurchaseSegment StringToPurchaseSegment(std::string_view text);
    static std::string_view NameOf(PurchaseSegment segment);

private:
    void CallServer(Success onSuccess, Failure onError);
    void TakeResult(const save::ExecuteFunctionResult& result, const Success& onSuccess,
                    const Failure& onError);
    void Retry(const save::PlayFabError& error, Success onSuccess, Failure onError);
    void Fail(const save::PlayFabError& error, const Failure& onError);
    engine::Sequence RetryAfter(float seconds, Success onSuccess, Failure onError);
    void StopRetry();

    engine::Context& context;
    int retryCounter = 0;
    engine::SequenceHandle pendingRetry;
    // Lets late answers see that this object is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::economy
