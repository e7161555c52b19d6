#pragma once

#include <string>
#include <string_view>

#include "cards/CardCombinationData.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector3.h"
#include "table/labels/ICombinationLabel.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The name of a hand on the table. The player's labels preview the pick as
// "high + low" and split into a low-hand and a high-hand label when the
// player splits; the dealer's labels name its set hand when it is shown.
class CombinationLabel : public engine::Behaviour {
public:
    enum class Type { Player = 0, Dealer = 1 };
    enum class HandType { LowHand = 0, HighHand = 1, Preview = 2 };

    static constexpr float FadeTime = 0.3f;
    static constexpr std::string_view FoulSuffix = " <color=#FC3B1B>FOUL</color>";

    struct Shared {
        // Every previewed pick, with whether it is a foul.
        engine::Event<bool> OnFoulDetected;
        // The dealer's high-hand label has finished showing an ace-high hand.
        engine::Event<> OnDealerPushPreparationFinished;
    };

    // The labels' events as the round and the split button reach them.
    class Channel final : public ICombinationLabel {
    public:
        explicit Channel(engine::Context& context) : shared(context.Shared<CombinationLabel>()) {}
        engine::Event<>& OnDealerPushPreparationFinished() override {
            return shared.OnDealerPushPreparationFinished;
        }
        engine::Event<bool>& OnFoulDetected() override { return shared.OnFoulDetected; }

    private:
        Shared& shared;
    };
    // Makes the labels' events reachable as ICombinationLabel for this run.
    static void ProvideTo(engine::Context& context);

    void ShowPreview(const cards::CardCombinationData* data);
    void ShowDealer(const cards::CardCombinationData& data);
    void ShowDealerPush(const cards::CardCombinationData& data);
    void SplicePreviewLabels();
    void Hide();
    void TryHide();
    void SetText(std::string value);

    // Set by the layout.
    Type type = Type::Player;
    HandType handType = HandType::Preview;
    engine::Node* text = nullptr;  // this label's own node unless set
    engine::Node* previewHolder = nullptr;

    std::string oldLowHandName;
    std::string oldHighHandName;
    bool oldFoulState = false;
    // Shown (or showing).
    bool state = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Node& Label() const;
    float FadeDuration() const;
    void StopFades();
    void FadeIn(std::function<void()> onDone = {});
    void ShowDealerTexts(const cards::CardCombinationData& data);
    engine::Sequence FlyFromPreview(engine::Vector3 from, engine::Vector3 to);

    engine::Vector3 ownPosition;
    engine::SequenceHandle fade;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
