// One frame of the engine over a busy screen: 2,000 nodes with a behaviour
// each, 500 running sequences and 200 tweens, all in steady state.
#include <benchmark/benchmark.h>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace paigow::engine {
namespace {

// Builds a headless scene, loads it with endless sequences and tweens, and times App::Frame alone.
// BuildTable makes the node tree, CollectWorkers flattens it into a list, and the benchmark uses
// positions in that list to choose which nodes get a sequence or a tween. All of this, with two
// settling steps, comes before the timed loop, and the counters read afterwards show the load that
// was still running.
constexpr int kNodes = 2000;
constexpr int kSequences = 500;
constexpr int kTweens = 200;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A behaviour that does a little work each frame, like a label or a chip.
class Worker : public Behaviour {
public:
    float phase = 0;

    // Never returns, so the number of running sequences stays constant. The coroutine works on
    // this worker's phase and must not be resumed once the worker is gone.
    Sequence WaitFrames() {
        for (;;) {
            co_await Frames{3};
            phase += 1;
        }
    }
    Sequence WaitSeconds() {
        for (;;) {
            // A quarter of a second is about 15 frames at kFrameSeconds, so these wake far less
            // often than WaitFrames.
            co_await Seconds{0.25f};
            phase -= 1;
        }
    }

protected:
    void Update() override { phase += 0.001f; }
};

// Ten panels of ten rows of twenty leaves: 2,000 nodes counting the
// panels and rows (10 + 100 + 1,890 leaves).
void BuildTable(Scene& scene) {
    Node& canvas = scene.CreateRoot("Canvas");
    // The canvas counts as the first node.
    int made = 1;
    canvas.AddBehaviour<Worker>();
    // A full panel is 211 nodes, so nine panels bring made to 1,900. The tenth gets four full rows
    // and a fifth with 14 leaves before the limit of 2,000 stops every loop.
    for (int p = 0; p < 10 && made < kNodes; ++p) {
        Node& panel = canvas.AddChild("Panel");
        panel.AddBehaviour<Worker>();
        ++made;
        for (int r = 0; r < 10 && made < kNodes; ++r) {
            Node& row = panel.AddChild("Row");
            row.SetLocalPosition({0, static_cast<float>(r) * 40, 0});
            row.AddBehaviour<Worker>();
            ++made;
            for (int c = 0; c < 20 && made < kNodes; ++c) {
                Node& leaf = row.AddChild("Leaf");
                leaf.SetLocalPosition({static_cast<float>(c) * 50, 0, 0});
                leaf.SetSize(40, 30);
                leaf.SetText("<color=yellow>$1,000</color>");
                leaf.AddBehaviour<Worker>();
                ++made;
            }
        }
    }
}

// Lists a parent before its children, and still descends through a node that has no Worker.
void CollectWorkers(Node& node, std::vector<Worker*>& out) {
    if (auto* worker = node.GetBehaviour<Worker>()) out.push_back(worker);
    for (std::size_t i = 0; i < node.ChildCount(); ++i) CollectWorkers(node.Child(i), out);
}

void BM_EngineFrame(benchmark::State& state) {
    HeadlessDriver driver;
    driver.RegisterScene("Table", BuildTable);
    driver.LoadScene("Table");
    std::vector<Worker*> workers;
    for (Node* root : driver.Scenes().RootsInDrawOrder()) CollectWorkers(*root, workers);
    if (workers.size() < kNodes - 100) state.SkipWithError("tree too small");

    for (int i = 0; i < kSequences; ++i) {
        // With 2,000 workers the index runs 0, 3, 6 up to 1,497 without wrapping, so no worker
        // gets two sequences.
        Worker& w = *workers[static_cast<std::size_t>(i * 3) % workers.size()];
        w.StartSequence(i % 2 == 0 ? w.WaitFrames() : w.WaitSeconds());
    }
    Tweener& tweens = driver.GetApp().Tweens();
    for (int i = 0; i < kTweens; ++i) {
        // Counts back from the end of the list, indices 1,999 to 1,800, clear of the workers that
        // run sequences.
        Node& target = workers[workers.size() - 1 - static_cast<std::size_t>(i)]->node();
        if (i % 2 == 0) {
            tweens.MoveTo(target, {500, 300, 0}, 1e6f, EaseType::EaseInOutSine);
        } else {
            tweens.FadeTo(target, 0, 1e6f, EaseType::Linear);
        }
    }
    driver.Step(2);  // everything started and settled into its waits

    App& app = driver.GetApp();
    for (auto _ : state) app.Frame(kFrameSeconds);
    std::size_t sequences = 0;
    for (const Worker* w : workers) sequences += w->RunningSequenceCount();
    state.counters["behaviours"] = static_cast<double>(workers.size());
    state.counters["sequences"] = static_cast<double>(sequences);
    state.counters["tweens"] = static_cast<double>(tweens.RunningCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace paigow::engine

BENCHMARK_MAIN();
