/*
 * Runs an App on in-memory services and advances it in frames of one fixed length. Pointer and
 * back-key actions are put in the app's own Input queue and handled by the frame stepped right
 * after, so their effects can be checked as soon as the call returns. A pointer action first looks
 * up its node and checks that a pointer can reach it; when it cannot, the call throws before
 * anything is queued. The queries, such as Text and IsVisible, step no frame.
 */
#include "engine/HeadlessDriver.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/Node.h"

namespace paigow::engine {

namespace {
std::string Quoted(std::string_view name) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely on "'" + string.
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '\'';
    quoted += name;
    quoted += '\'';
    return quoted;
}

// Depth first, with the node itself before its children and a child's whole subtree before the
// next sibling. Activity is not looked at, so text on a switched-off label is found too.
const Node* FirstWithText(const Node& node) {
    if (node.HasText()) return &node;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (const Node* found = FirstWithText(node.Child(i))) return found;
    }
    return nullptr;
}
}  // namespace

HeadlessDriver::HeadlessDriver() : HeadlessDriver(Options{}) {}

HeadlessDriver::HeadlessDriver(Options driverOptions)
    : options(driverOptions),
      logSink(std::make_shared<CapturingLogSink>()),
      log(logSink),
      store(driverOptions.store ? driverOptions.store : std::make_shared<MemoryKeyValueStore>()),
      random(driverOptions.seed) {
    // The platform holds plain addresses of this driver's members, so they have to exist before
    // the app is built and outlive it.
    Context::Platform platform;
    platform.log = &log;
    // The driver keeps its share of the store for as long as the app uses this pointer.
    platform.store = store.get();
    platform.audio = &audio;
    platform.deviceClock = &deviceClock;
    platform.random = &random;
    platform.credentials = &credentials;
    app = std::make_unique<App>(platform);
}

HeadlessDriver::~HeadlessDriver() {
    // The app goes first, while the log, store and other services it points to are still alive.
    // The member order gives the same result now; the reset keeps it so if members are moved.
    app.reset();
}

void HeadlessDriver::RegisterScene(std::string name, SceneManager::Builder builder) {
    app->Scenes().RegisterScene(std::move(name), std::move(builder));
}

void HeadlessDriver::LoadScene(std::string_view name) {
    if (!app->Scenes().LoadScene(name)) {
        throw std::runtime_error("LoadScene: no scene " + Quoted(name) + " is registered");
    }
    Step();
}

// Zero or a negative count steps nothing.
void HeadlessDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) app->Frame(options.frameSeconds);
}

void HeadlessDriver::StepSeconds(float seconds) {
    // The target is fixed once, from the clock at the call. At 1/60 s a frame, 0.02 s takes two
    // frames, since one reaches only about 0.0167 s; zero or negative seconds take none.
    const double end = app->GetClock().UnscaledTime() + static_cast<double>(seconds);
    // A little slack so that 1 s at 1/60 s is 60 frames, not 61.
    constexpr double kSlack = 1e-6;
    while (app->GetClock().UnscaledTime() + kSlack < end) Step();
}

bool HeadlessDriver::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is asked before each frame and once more after the last, so maxFrames of 3
    // asks up to four times. One that already holds steps nothing.
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

bool HeadlessDriver::StepUntilAnswered(const std::function<bool()>& condition, float realSeconds) {
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::duration<float>(realSeconds);
    while (!condition()) {
        // Looked at only after the condition has failed, so the condition is asked at least once
        // even with a limit of zero.
        if (std::chrono::steady_clock::now() > giveUp) return false;
        Step();
        // Gives the other thread time to work and caps the loop at about 1000 frames a second. At
        // 1/60 s a frame, up to some 16 s of game time can pass in one real second, so game
        // timeouts may run out well before realSeconds does.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Node* HeadlessDriver::Find(std::string_view nameOrPath) const {
    return app->Scenes().Find(nameOrPath);
}

Node& HeadlessDriver::Get(std::string_view nameOrPath) const {
    Node* node = Find(nameOrPath);
    if (node == nullptr) throw std::runtime_error("no node " + Quoted(nameOrPath));
    return *node;
}

Vector2 HeadlessDriver::ReachableCentre(std::string_view action,
                                        std::string_view nameOrPath) const {
    Node* node = Find(nameOrPath);
    const std::string what = std::string(action) + " " + Quoted(nameOrPath) + ": ";
    if (node == nullptr) throw std::runtime_error(what + "no such node");
    // A NaN alpha fails the comparison and counts as not visible; the size check below treats NaN
    // the same way.
    if (!node->ActiveInHierarchy() || !(node->EffectiveAlpha() > 0)) {
        throw std::runtime_error(what + "the node is not visible");
    }
    if (!node->Interactable()) throw std::runtime_error(what + "the node is not interactable");
    const Rect rect = node->WorldRect();
    if (!(rect.Width() > 0 && rect.Height() > 0)) {
        throw std::runtime_error(what + "the node has no size");
    }
    const Vector2 centre = rect.Center();
    // The hit must be this very node. An interactable child lying over the centre counts as a
    // cover too, because children are hit before their parent.
    if (Node* hit = app->GetInput().HitTest(centre); hit != node) {
        throw std::runtime_error(what + "the node is covered by " +
                                 Quoted(hit != nullptr ? hit->Path() : "nothing"));
    }
    return centre;
}

void HeadlessDriver::Tap(std::string_view nameOrPath) {
    const Vector2 centre = ReachableCentre("Tap", nameOrPath);
    Input& input = app->GetInput();
    // Both events are handled in the same frame, in this order, and at the same point, so a click
    // follows unless a handler cancels it or changes the node.
    input.QueuePointerDown(centre);
    input.QueuePointerUp(centre);
    Step();
}

void HeadlessDriver::PointAt(std::string_view nameOrPath) {
    app->GetInput().QueuePointerMove(ReachableCentre("PointAt", nameOrPath));
    Step();
}

void HeadlessDriver::Drag(std::string_view nameOrPath, Vector2 by, int steps) {
    const Vector2 start = ReachableCentre("Drag", nameOrPath);
    Input& input = app->GetInput();
    input.QueuePointerDown(start);
    Step();
    // Zero or negative steps become one move, which also avoids a division by zero below.
    const int moves = std::max(steps, 1);
    Vector2 at = start;
    for (int i = 1; i <= moves; ++i) {
        // Each place is worked out from the start, so rounding does not add up and the last part
        // is exactly 1. With by.x of 100 and 5 steps the offsets are 20, 40, 60, 80 and 100; press
        // and release bring the frames to 7.
        const float part = static_cast<float>(i) / static_cast<float>(moves);
        at = {start.x + by.x * part, start.y + by.y * part};
        input.QueuePointerMove(at);
        Step();
    }
    input.QueuePointerUp(at);
    Step();
}

void HeadlessDriver::PressBack() {
    app->GetInput().QueueBackKey();
    Step();
}

std::string HeadlessDriver::Text(std::string_view nameOrPath) const {
    // A missing node throws here, so an empty result means that the node exists but has no text to
    // show.
    const Node& node = Get(nameOrPath);
    const Node* withText = FirstWithText(node);
    return withText != nullptr ? withText->PlainText() : std::string();
}

bool HeadlessDriver::IsVisible(std::string_view nameOrPath) const {
    // The same visibility test as in ReachableCentre, without its checks on size, interactability
    // and cover.
    const Node* node = Find(nameOrPath);
    return node != nullptr && node->ActiveInHierarchy() && node->EffectiveAlpha() > 0;
}

std::vector<std::string> HeadlessDriver::PlayedCues() const {
    std::vector<std::string> cues;
    for (const auto& played : audio.Played()) cues.push_back(played.cue);
    return cues;
}

}  // namespace paigow::engine
