#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/ManualDeviceClock.h"
#include "engine/MemoryCredentialStore.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/RecordingAudio.h"
#include "engine/SceneManager.h"
#include "engine/SeededRandom.h"
#include "engine/Vector2.h"

namespace paigow::engine {

class Node;

// Runs the game without a screen, for tests: an App on the in-memory store,
// a capturing log, recorded audio, a hand-set device clock and seeded
// randomness, stepped at a fixed frame time. Screens are used as a player
// would: find a node, tap it, read what it shows.
//
// Names: "DealButton" is the first node of that name in the loaded scenes or
// among the persistent nodes (an active one before an inactive one);
// "Canvas/Panel/DealButton" is a path from a root.
class HeadlessDriver {
public:
    struct Options {
        float frameSeconds = 1.0f / 60.0f;
        std::uint64_t seed = 12345;
        // The store of the run; null for a fresh one. A store shared with an
        // earlier driver is what a restarted app finds on the device.
        std::shared_ptr<MemoryKeyValueStore> store = nullptr;
    };

    HeadlessDriver();
    explicit HeadlessDriver(Options options);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    void RegisterScene(std::string name, SceneManager::Builder builder);
    // Asks for the scene and steps the frame that loads it.
    void LoadScene(std::string_view name);

    void Step(int frames = 1);
    // Steps whole frames until at least seconds of frame time have passed.
    void StepSeconds(float seconds);
    // Steps until condition holds, at most maxFrames; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);
    // The same while work on another thread (a cloud service answering)
    // keeps real time: frames are stepped against the wall clock, and it
    // gives up after realSeconds.
    bool StepUntilAnswered(const std::function<bool()>& condition, float realSeconds = 10);

    Node* Find(std::string_view nameOrPath) const;
    // Like Find, but throws std::runtime_error naming the node when it is missing.
    Node& Get(std::string_view nameOrPath) const;
    // Presses and releases the pointer on the node's centre, then steps one
    // frame. Throws std::runtime_error, naming the node, when it is missing,
    // not visible, has no size, is not interactable or is covered by another.
    void Tap(std::string_view nameOrPath);
    // Moves the pointer onto the node's centre (a mouse hovering it), then
    // steps one frame. Throws like Tap.
    void PointAt(std::string_view nameOrPath);
    // Presses on the node's centre, moves the pointer by `by` canvas units in
    // `steps` equal moves and releases it there, stepping one frame after
    // each. Throws like Tap when the press could not be made.
    void Drag(std::string_view nameOrPath, Vector2 by, int steps = 5);
    // Presses the back key and steps one frame.
    void PressBack();
    // The node's text without tags; for a node without text of its own (a
    // button with a label below it), the first text found below it.
    std::string Text(std::string_view nameOrPath) const;
    // Active in the hierarchy and not faded out; false for a missing node.
    bool IsVisible(std::string_view nameOrPath) const;

    App& GetApp() { return *app; }
    Context& GetContext() { return app->GetContext(); }
    SceneManager& Scenes() { return app->Scenes(); }
    MemoryKeyValueStore& Store() { return *store; }
    RecordingAudio& Audio() { return audio; }
    ManualDeviceClock& DeviceClock() { return deviceClock; }
    SeededRandom& Random() { return random; }
    MemoryCredentialStore& Credentials() { return credentials; }
    CapturingLogSink& LogSink() { return *logSink; }
    const std::vector<CapturingLogSink::Line>& LogLines() const { return logSink->Lines(); }
    bool LogContains(std::string_view fragment) const { return logSink->Contains(fragment); }
    // Every cue played so far, in order.
    std::vector<std::string> PlayedCues() const;
    float FrameSeconds() const { return options.frameSeconds; }

private:
    // The centre of a node a player could put a finger on; throws naming the
    // action and the node when there is none.
    Vector2 ReachableCentre(std::string_view action, std::string_view nameOrPath) const;

    Options options;
    std::shared_ptr<CapturingLogSink> logSink;
    Log log;
    std::shared_ptr<MemoryKeyValueStore> store;
    RecordingAudio audio;
    ManualDeviceClock deviceClock;
    SeededRandom random;
    MemoryCredentialStore credentials;
    std::unique_ptr<App> app;
};

}  // namespace paigow::engine
