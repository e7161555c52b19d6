/*
 * Feeds hand-made SDL events to a DesktopInput and checks what the engine's pointer, back key and
 * lifecycle events make of them. The fixture loads a one-button scene into a headless driver and
 * lays an offscreen display over it, so pixel positions have known canvas positions. A test sends
 * events through Send, then calls Step on the driver so that a frame takes them in, and then reads
 * the results. Window placement and the redraw question are read from the input itself, with no
 * frame between.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "frontend/DesktopInput.h"
#include "frontend/Display.h"

namespace paigow::frontend {
namespace {

// Notes the drags its node hears.
class DragNotes : public engine::Behaviour {
public:
    // One entry for each OnDrag call, in canvas units, so the size tells how many drags a frame
    // reported.
    std::vector<engine::Vector2> deltas;

protected:
    void OnDrag(const engine::PointerEvent& e) override { deltas.push_back(e.delta); }
};

// The desktop's events reach the table as the engine's pointer, back key,
// focus and pause. The window is 1300 x 600 pixels (2/3 of the canvas); the
// button sits at canvas (300, 150), which is pixel (850, 200).
class DesktopInputTest : public ::testing::Test {
protected:
    // The scene has to be registered before it is loaded, and the button has to exist before its
    // clicks can be counted. The display and the input come last because they are built from the
    // driver.
    void SetUp() override {
        driver.RegisterScene("Demo", [](engine::Scene& scene) {
            engine::Node& button = scene.CreateRoot("Canvas").AddChild("Button");
            button.SetLocalPosition({300, 150, 0});
            // At 2/3 scale this is 100 x 60 pixels, so a pointer at pixel x 700 is well to the
            // left of the button.
            button.SetSize(150, 90);
            button.SetInteractable(true);
        });
        driver.LoadScene("Demo");
        driver.Get("Button").OnClick().Subscribe([this] { ++clicks; });
        auto& events = driver.GetApp().LifecycleEvents();
        events.ApplicationFocusEvent.Subscribe(
            [this](bool focus) { focusReports.push_back(focus); });
        events.ApplicationPauseEvent.Subscribe(
            [this](bool paused) { pauseReports.push_back(paused); });
        display = Display::Offscreen(1300, 600, driver.GetContext().GetLog());
        input = std::make_unique<DesktopInput>(driver.GetApp(), *display);
    }

    void Send(const SDL_Event& event) { input->Handle(event); }

    // SDL_Event is a union, so the helper clears it whole and then fills in the button member, the
    // one that belongs to button presses and releases.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0,
                           Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // SDL gives touch positions as fractions of the window, from 0 to 1, and not as pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    // Members are destroyed in reverse order, so the input goes before the display and the driver
    // it was built on. Keep this order.
    engine::HeadlessDriver driver;
    std::unique_ptr<Display> display;
    std::unique_ptr<DesktopInput> input;
    int clicks = 0;
    std::vector<bool> focusReports;
    std::vector<bool> pauseReports;
};

TEST_F(DesktopInputTest, MouseAndFirstFingerClickWhereThePlayerPoints) {
    // Press and release arrive before the same Step, so a click shorter than a frame must still
    // count.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 850, 200));
    Send(Mouse(SDL_MOUSEBUTTONUP, 850, 200));
    driver.Step();
    EXPECT_EQ(clicks, 1);

    // Beside the button, another button of the mouse, and the mouse copy of a touch: no click.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 700, 200));
    Send(Mouse(SDL_MOUSEBUTTONUP, 700, 200));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 850, 200, 0, SDL_BUTTON_RIGHT));
    Send(Mouse(SDL_MOUSEBUTTONUP, 850, 200, 0, SDL_BUTTON_RIGHT));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 850, 200, SDL_TOUCH_MOUSEID));
    Send(Mouse(SDL_MOUSEBUTTONUP, 850, 200, SDL_TOUCH_MOUSEID));
    driver.Step();
    EXPECT_EQ(clicks, 1);

    // A touch is in parts of the window; a second finger does not take over the pointer.
    const float x = 850.0f / 1300.0f;
    // Pixel (850, 200) becomes about (0.654, 0.333) of the window.
    const float y = 200.0f / 600.0f;
    Send(Finger(SDL_FINGERDOWN, 7, x, y));
    // Finger 8 lands and lifts away from the button while finger 7 is still down. Had it taken the
    // pointer or released it, the lift of finger 7 would not complete a click and the count would
    // stay at 1.
    Send(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.9f));
    Send(Finger(SDL_FINGERUP, 8, 0.1f, 0.9f));
    Send(Finger(SDL_FINGERUP, 7, x, y));
    driver.Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(DesktopInputTest, TheMouseAndTheLeadingFingerHoverAndDragWhereThePlayerPoints) {
    auto& notes = driver.Get("Button").AddBehaviour<DragNotes>();
    const engine::Input& pointer = driver.GetApp().GetInput();
    Send(Motion(850, 200));
    driver.Step();
    EXPECT_EQ(pointer.HoveredNode(), driver.Find("Button"));
    Send(Motion(700, 200));
    driver.Step();
    EXPECT_EQ(pointer.HoveredNode(), nullptr);
    // The mouse copy of a touch moves nothing.
    Send(Motion(850, 200, SDL_TOUCH_MOUSEID));
    driver.Step();
    EXPECT_EQ(pointer.HoveredNode(), nullptr);

    // 20 pixels are 30 canvas units.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 850, 200));
    Send(Motion(870, 200));
    Send(Mouse(SDL_MOUSEBUTTONUP, 870, 200));
    driver.Step();
    // Stops the test here if no drag came, since the next lines read the first entry.
    ASSERT_EQ(notes.deltas.size(), 1u);
    EXPECT_NEAR(notes.deltas[0].x, 30, 1e-3);
    EXPECT_NEAR(notes.deltas[0].y, 0, 1e-3);

    // A second finger's motion does not move the pointer the first one leads.
    notes.deltas.clear();
    const float x = 850.0f / 1300.0f;
    const float y = 200.0f / 600.0f;
    Send(Finger(SDL_FINGERDOWN, 7, x, y));
    Send(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.9f));
    Send(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.9f));
    // Window y grows downwards and canvas y upwards: from pixel 200 to 220 is 20 down, which the
    // drag reports as -30.
    Send(Finger(SDL_FINGERMOTION, 7, x, 220.0f / 600.0f));
    Send(Finger(SDL_FINGERUP, 7, x, 220.0f / 600.0f));
    driver.Step();
    ASSERT_EQ(notes.deltas.size(), 1u);
    EXPECT_NEAR(notes.deltas[0].x, 0, 1e-3);
    EXPECT_NEAR(notes.deltas[0].y, -30, 1e-3);
}

TEST_F(DesktopInputTest, KeysFocusAndMinimising) {
    Send(Key(SDLK_ESCAPE));
    driver.Step();
    EXPECT_TRUE(driver.GetApp().GetInput().BackKeyDown());
    // A frame without any key separates the press from the repeat, so the check below looks at the
    // repeat alone.
    driver.Step();
    Send(Key(SDLK_ESCAPE, 1));  // held down: only the first press counts
    driver.Step();
    EXPECT_FALSE(driver.GetApp().GetInput().BackKeyDown());
    Send(Key(SDLK_AC_BACK));
    driver.Step();
    EXPECT_TRUE(driver.GetApp().GetInput().BackKeyDown());

    // Both events fall in one frame, as do the two that undo them. Each pair must give one focus
    // report and one pause report, so losing focus may not add a pause of its own.
    Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Send(Window(SDL_WINDOWEVENT_MINIMIZED));
    driver.Step();
    Send(Window(SDL_WINDOWEVENT_RESTORED));
    Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    driver.Step();
    EXPECT_EQ(focusReports, (std::vector<bool>{false, true}));
    EXPECT_EQ(pauseReports, (std::vector<bool>{true, false}));

    EXPECT_FALSE(input->QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    driver.Step();
    EXPECT_TRUE(input->QuitRequested());
    EXPECT_TRUE(driver.GetApp().LifecycleEvents().HasQuit());
}

TEST_F(DesktopInputTest, WhereTheWindowIsSetsThePaceAndAnUncoveredWindowIsDrawnAgain) {
    using Place = FramePacer::Window;
    // In front until told otherwise: without a window manager no focus ever comes.
    EXPECT_EQ(input->WindowState(), Place::InFront);
    EXPECT_FALSE(input->TakeExposed());
    // The rows run in order on the same input, so each starts from the state the last one left.
    // Focus gained while minimised leaves the window Minimised, yet the restore that follows gives
    // InFront without another focus event: focus has to be remembered apart from minimising.
    const struct {
        Uint8 event;
        Place after;
        bool drawAgain;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, Place::Behind, false},
        {SDL_WINDOWEVENT_EXPOSED, Place::Behind, true},
        {SDL_WINDOWEVENT_MINIMIZED, Place::Minimised, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, Place::Minimised, false},
        {SDL_WINDOWEVENT_RESTORED, Place::InFront, true},
        {SDL_WINDOWEVENT_SIZE_CHANGED, Place::InFront, true},
    };
    for (const auto& step : steps) {
        // The cast makes the trace print the event's number; a Uint8 would print as a character.
        SCOPED_TRACE(static_cast<int>(step.event));
        Send(Window(step.event));
        // No Step is needed here, as Handle updates the window state at once.
        EXPECT_EQ(input->WindowState(), step.after);
        EXPECT_EQ(input->TakeExposed(), step.drawAgain);
        EXPECT_FALSE(input->TakeExposed()) << "asked once, the question clears";
    }
}

}  // namespace
}  // namespace paigow::frontend
