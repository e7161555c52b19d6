#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::engine {
class App;
class Log;
class Node;
}  // namespace paigow::engine

namespace paigow::frontend {

// Plays a demo or a test as a player would: taps on named nodes, waits,
// back presses and screenshots, one step after another, between frames.
//
// One step a line ('#' starts a comment):
//   tap NAME              tap the node's centre once it can be tapped (at most 10 s)
//   wait SECONDS          let game time pass
//   waitfor NAME [SECONDS] wait until the node is shown (default at most 30 s,
//                         of game time and of real time both)
//   back                  press the back key
//   screenshot PATH       save the screen after this frame is drawn
// NAME is a node name or a path from a root ("Canvas/Table/PlayerHand/CardHolder0").
class ScriptRunner {
public:
    struct Step {
        enum class Kind { Tap, Wait, WaitFor, Back, Screenshot };
        Kind kind = Kind::Wait;
        std::string argument;
        float seconds = 0;
        int line = 0;
        friend bool operator==(const Step&, const Step&) = default;
    };

    static constexpr float TapPatienceSeconds = 10;
    static constexpr float WaitForDefaultSeconds = 30;

    // Nothing, with error set to the line and its fault, when the text is not a script.
    static std::optional<std::vector<Step>> Parse(std::string_view text, std::string& error);

    ScriptRunner(std::vector<Step> steps, engine::Log& log);

    // Runs the steps due before this frame, which lasts frameSeconds. Taps and
    // back presses are queued into the app's input; screenshots asked for are
    // added to screenshots (to be taken once the frame is drawn).
    void BeforeFrame(engine::App& app, float frameSeconds,
                     std::vector<std::filesystem::path>& screenshots);

    bool Finished() const { return next >= steps.size(); }
    bool Failed() const { return failed; }
    // Why a tap would not reach the node now; empty when it would.
    static std::string WhyNotTappable(engine::App& app, const engine::Node* node);

private:
    void Fail(const Step& step, const std::string& why);
    void NextStep();

    std::vector<Step> steps;
    engine::Log& log;
    std::size_t next = 0;
    // Time spent on the current step.
    float elapsed = 0;
    // When the current waitfor began, in the device's real seconds.
    std::optional<double> waitingSince;
    bool failed = false;
};

}  // namespace paigow::frontend
