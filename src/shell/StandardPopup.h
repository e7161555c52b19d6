#pragma once

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "shell/IStandardPopup.h"

namespace paigow::engine {
class Context;
class Node;
}  // namespace paigow::engine

namespace paigow::shell {

// The base of every dialog of the game. Put it on the dialog's own node, built
// inactive; the dialog is shown while that node is active.
//
// - InternalShow opens it: the node goes active and, when there is a content
//   holder, the holder pops from 1.2 to full size over 0.25 s ("easeOutBack",
//   or "easeOutQuad" for a full-screen dialog).
// - OnCloseButtonPressed closes it with the button click; a second press while
//   the close is under way is ignored. Wire the dialog's close button to it.
// - The device's back key closes the most recently opened dialog only, through
//   BackButtonTrigger (which by default presses the close button).
// - Hide takes it off the screen at once and raises OnClosed.
//
// While shown, a dialog is in the class-wide list of open dialogs (oldest
// first) and listens to OnCloseAllStandardPopups with its Hide. Derived
// dialogs override the virtual steps; they call the base version when they
// want its work done (an override that hides differently must still take the
// node off the screen, or the dialog stays in the list).
class StandardPopup : public engine::Behaviour {
public:
    static constexpr float ShowStartScale = 1.2f;
    static constexpr float ShowTime = 0.25f;

    struct Shared final : IStandardPopup {
        explicit Shared(engine::Context& appContext) : context(appContext) {}

        // The dialogs on screen, oldest first.
        std::vector<StandardPopup*> openPopups;
        // The dialog that opened when none was open; cleared when the last closes.
        StandardPopup* firstOpenedStandardPopup = nullptr;
        // Every shown dialog hides when this is raised.
        engine::Event<> OnCloseAllStandardPopups;
        // After any dialog has gone off the screen.
        engine::Event<> OnClosed;
        // The frame whose back key a dialog has already taken.
        std::uint64_t backKeyTakenInFrame = 0;
        bool backKeyTaken = false;

        bool AnyPopupOpen() const override { return !openPopups.empty(); }
        bool BackKeyTakenThisFrame() const override;

    private:
        engine::Context& context;
    };

    // The dialog's content that pops up when it opens (may be null).
    engine::Node* contentHolder = nullptr;
    // The dimming background (may be null).
    engine::Node* fader = nullptr;
    bool isFullScreenPopup = false;
    // Set while a close is under way.
    bool blocker = false;

    static bool AnyPopupOpen(engine::Context& context);
    static void CloseAllStandardPopups(engine::Context& context);
    // Whether a dialog took this frame's back key, so that code reacting to the
    // back key late in the frame does not act on the same press.
    static bool BackKeyTakenThisFrame(engine::Context& context);
    // Makes the list of open dialogs reachable as IStandardPopup.
    static void ProvideTo(engine::Context& context);

    virtual void InternalShow();
    virtual void Hide();
    virtual void BackButtonTrigger();
    virtual void OnCloseButtonPressed();
    virtual bool IsShown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Shared& State() const;
    bool IsLastOpened() const;

    engine::SubscriptionSet whileShown;
};

}  // namespace paigow::shell
