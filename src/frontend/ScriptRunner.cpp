/*
 * Plays a text script against the running app, frame by frame, through the app's input queue.
 * Parse turns the text into steps, or stops at the first bad line and reports it. BeforeFrame then
 * resumes at the step next points to, runs steps until one has to wait or ends the frame's share,
 * and hands screenshot paths back for the caller to take. Progress lives in next, elapsed and
 * waitingSince: NextStep moves on and clears both timers, while Fail sends next past the last step
 * so that nothing more runs.
 */
#include "frontend/ScriptRunner.h"

#include <cstdlib>
#include <sstream>

#include "engine/App.h"
#include "engine/Context.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace paigow::frontend {

namespace {

// The result is a view into the caller's text. A '\r' is cut at the end only, which lets lines
// ending in "\r\n" parse like the others.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Takes the whole text or refuses it: "1.5" passes, "1.5s" and "" do not. NaN and infinity fail
// the range test. The copy supplies the closing zero strtof needs, and seconds is overwritten even
// on failure.
bool ReadSeconds(std::string_view text, float& seconds) {
    const std::string copy(text);
    char* end = nullptr;
    seconds = std::strtof(copy.c_str(), &end);
    return !copy.empty() && end == copy.c_str() + copy.size() && seconds >= 0 && seconds < 1e6f;
}

}  // namespace

std::optional<std::vector<ScriptRunner::Step>> ScriptRunner::Parse(std::string_view text,
                                                                   std::string& error) {
    std::vector<Step> steps;
    int lineNumber = 0;
    std::size_t start = 0;
    // Start passes the size after the last line, which ends the loop: for "a\nb" (size 3) it goes
    // 0, 2, 4.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A '#' starts a comment anywhere in a line, so no argument can contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
        // Returns nullopt so a caller can set the error and leave Parse in one statement.
        const auto complain = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        Step step;
        step.line = lineNumber;
        if (word == "tap" || word == "screenshot") {
            if (rest.empty())
                return complain(std::string(word) + " needs " +
                                (word == "tap" ? "a node name" : "a file"));
            step.kind = word == "tap" ? Step::Kind::Tap : Step::Kind::Screenshot;
            step.argument = rest;
        } else if (word == "wait") {
            step.kind = Step::Kind::Wait;
            if (!ReadSeconds(rest, step.seconds))
                return complain("wait needs seconds, not '" + std::string(rest) + "'");
        } else if (word == "waitfor") {
            step.kind = Step::Kind::WaitFor;
            // The node name ends at the first blank here because seconds may follow, while tap
            // takes the whole rest of the line. "waitfor Lobby 3" looks for Lobby for 3 seconds;
            // "waitfor Lobby" keeps the default.
            const std::size_t gap = rest.find_first_of(" \t");
            step.argument = rest.substr(0, gap);
            step.seconds = WaitForDefaultSeconds;
            if (step.argument.empty()) return complain("waitfor needs a node name");
            if (gap != std::string_view::npos && !ReadSeconds(Trim(rest.substr(gap)), step.seconds))
                return complain("waitfor takes a node name and seconds");
        } else if (word == "back") {
            if (!rest.empty()) return complain("back takes nothing");
            step.kind = Step::Kind::Back;
        } else {
            return complain("unknown step '" + std::string(word) + "'");
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

ScriptRunner::ScriptRunner(std::vector<Step> script, engine::Log& gameLog)
    : steps(std::move(script)), log(gameLog) {}

// An empty result means the node can be tapped. The null test must come first, as the later ones
// use the node.
std::string ScriptRunner::WhyNotTappable(engine::App& app, const engine::Node* node) {
    if (node == nullptr) return "no such node";
    if (!node->ActiveInHierarchy() || !(node->EffectiveAlpha() > 0))
        return "the node is not visible";
    if (!node->Interactable()) return "the node is not interactable";
    const engine::Rect rect = node->WorldRect();
    if (!(rect.Width() > 0 && rect.Height() > 0)) return "the node has no size";
    // Tests the same point the tap is sent to. Any other node hit there counts as a cover, even a
    // child of this one.
    const engine::Node* hit = app.GetInput().HitTest(rect.Center());
    if (hit != node)
        return "the node is covered by " + (hit != nullptr ? hit->Path() : std::string("nothing"));
    return {};
}

void ScriptRunner::Fail(const Step& step, const std::string& why) {
    log.Error("Script line " + std::to_string(step.line) + ": " + why);
    failed = true;
    // Ends the script: BeforeFrame finds no step left to run.
    next = steps.size();
}

void ScriptRunner::BeforeFrame(engine::App& app, float frameSeconds,
                               std::vector<std::filesystem::path>& screenshots) {
    // Steps that take no time run back to back; a wait, a tap or a shot ends this frame's share.
    while (!Finished()) {
        const Step& step = steps[next];
        switch (step.kind) {
            case Step::Kind::Wait:
                // Half a frame is added so the wait ends on the nearest frame. With frames of 0.25
                // s, a wait of 0.6 takes two frames and one of 0.7 takes three; a wait of 0 takes
                // none.
                if (elapsed + frameSeconds * 0.5f < step.seconds) {
                    elapsed += frameSeconds;
                    return;
                }
                break;
            case Step::Kind::WaitFor: {
                // The node is looked for before the time is checked, so one that appears just as
                // time runs out still passes.
                const engine::Node* node = app.Scenes().Find(step.argument);
                const bool shown =
                    node != nullptr && node->ActiveInHierarchy() && node->EffectiveAlpha() > 0;
                if (!shown) {
                    // Work on other threads (a count, an answer) takes real
                    // time while scripted frames run far faster than it.
                    const double now = app.GetContext().GetDeviceClock().UnbiasedSeconds();
                    if (!waitingSince) waitingSince = now;
                    // Both clocks must run out. If frames add up to 10 s within 1 real second, a
                    // 10 s waitfor goes on for about 9 real seconds more.
                    if (elapsed >= step.seconds &&
                        now - *waitingSince >= static_cast<double>(step.seconds)) {
                        Fail(step, "waitfor " + step.argument + ": not shown after " +
                                       std::to_string(step.seconds) + " s");
                        return;
                    }
                    elapsed += frameSeconds;
                    return;
                }
                break;
            }
            case Step::Kind::Tap: {
                engine::Node* node = app.Scenes().Find(step.argument);
                const std::string why = WhyNotTappable(app, node);
                if (!why.empty()) {
                    // A node that is missing, hidden or covered is tried again on later frames,
                    // until the script's own frame time reaches the limit.
                    if (elapsed >= TapPatienceSeconds) {
                        Fail(step, "tap " + step.argument + ": " + why);
                        return;
                    }
                    elapsed += frameSeconds;
                    return;
                }
                // An empty reason also proves that node is not null.
                const engine::Vector2 centre = node->WorldRect().Center();
                app.GetInput().QueuePointerDown(centre);
                app.GetInput().QueuePointerUp(centre);
                NextStep();
                // One tap per frame, as fingers go.
                return;
            }
            case Step::Kind::Back:
                app.GetInput().QueueBackKey();
                // Must come before the return, or the same key would be queued again next frame.
                NextStep();
                return;
            case Step::Kind::Screenshot:
                // The shot is of this frame, so what follows waits for the next one:
                // a tap right after a shot must not show in it.
                screenshots.emplace_back(step.argument);
                NextStep();
                return;
        }
        // Reached by a finished wait or waitfor, so the step after it starts within the same
        // frame.
        NextStep();
    }
}

// Both timers belong to the current step; left uncleared, the next wait would begin with time
// already used up.
void ScriptRunner::NextStep() {
    ++next;
    elapsed = 0;
    waitingSince.reset();
}

}  // namespace paigow::frontend
