#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "shell/LerpEasing.h"

namespace paigow::table {

// The chip picker below the table: a row of chip stacks, five per slide,
// paged with two arrows. Unfolded between rounds; folded away while a round
// runs, and its folding is what starts the round.
class ChipNavigation : public engine::Behaviour {
public:
    static constexpr int SlideCount = 3;
    static constexpr int ChipsPerSlide = 5;

    // Fold and unfold, at normal game speed.
    static constexpr float FoldDuration = 0.5f;
    static constexpr float ArrowFadeDuration = 0.2f;
    static constexpr float ArrowRefreshDuration = 0.1f;
    // Paging is not scaled by the game speed.
    static constexpr float PageMoveDuration = 0.5f;
    // How far a finger on a chip must slide before it drags the row instead
    // of tapping the chip, in canvas units.
    static constexpr float DragThreshold = 10;

    // One layout of the picker; Lerp goes from folded to unfolded.
    struct Layout {
        engine::Vector2 scrollViewSize;
        engine::Vector2 scrollViewPosition;
        float slideWidth;  // the viewport moves by this per slide
        float spacing;     // between stacks
        float leftPadding;
        static Layout Lerp(const Layout& folded, const Layout& unfolded, float t);
    };

    struct Shared {
        // The current slide, 0..2.
        int index = 0;
        bool isExtended = false;

        engine::Event<> OnShow;
        engine::Event<> OnHide;
        // The folded picker was opened by touching a bet spot.
        engine::Event<> OnPressed;
        engine::Event<> OnReturnLayerPressedEvent;
        engine::Event<> OnShowManual;
        engine::Event<> OnFade;
        engine::Event<> OnRemoteShow;
        engine::Event<> OnRemoteHide;
    };

    // The picker's parts, set by the builder.
    engine::NodeRef leftArrow;
    engine::NodeRef rightArrow;
    engine::NodeRef returnLayer;
    engine::NodeRef scrollView;
    engine::NodeRef viewport;
    engine::NodeRef availableChipSet;
    engine::NodeRef backgroundMask;
    // The two layouts of the picker, set by the builder.
    Layout folded{};
    Layout unfolded{};

    engine::Color disabledColor{0.33f, 0.33f, 0.33f, 1};
    // From the deal until the payout is over.
    bool isBlocked = false;
    // A page move runs.
    bool isMoving = false;

    void ShowChips(bool tutorial);
    void HideChips(bool returnLayerPressed);
    // A bet spot was touched.
    void OnButtonPressed();
    void OnReturnLayerPressed();
    void OnArrowPressed(int indexChange);
    // A drag of the row has ended.
    void CheckSlideUpdate();
    void ShowForTutorial(int stepID);

    // How far the picker is unfolded, 0..1.
    float UnfoldProgress() const { return unfoldProgress; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    // A finger sliding from a chip of the row drags the row along.
    void OnDrag(const engine::PointerEvent& event) override;

private:
    engine::Sequence Unfold(bool withReturnLayer);
    engine::Sequence Fold(bool returnLayerPressed);
    engine::Sequence FadeArrows(bool fadeIn);
    engine::Sequence RefreshArrowColors();
    engine::Sequence MovePage(shell::LerpEasing easing);

    // The drag ends when its finger lifts: the row turns to a slide.
    void EndDragOnRelease();
    void ApplyLayout(float t);
    // Lays the stacks out along the row and shows only those inside the
    // scroll view.
    void PlaceStacks();
    void SetArrowFade(float t);
    void RefreshArrows();
    void StartPageMove(shell::LerpEasing easing);
    engine::Color LeftArrowTarget() const;
    engine::Color RightArrowTarget() const;
    float ScaledDuration(float seconds) const;
    static void SetShown(const engine::NodeRef& part, bool shown);

    float unfoldProgress = 0;
    Layout currentLayout{};
    engine::SequenceHandle foldSequence;
    engine::SequenceHandle arrowSequence;
    engine::SequenceHandle refreshSequence;
    engine::SequenceHandle pageSequence;
    engine::SubscriptionSet lifetimeSubscriptions;
    engine::SubscriptionSet enabledSubscriptions;
    engine::ScopedSubscription betHolderPresses;
    bool listeningToSpots = false;
    // The press whose slide is being measured, how far it has slid, and
    // whether it has become a drag of the row.
    engine::NodeRef dragPress;
    float dragDistance = 0;
    bool dragging = false;
};

}  // namespace paigow::table
