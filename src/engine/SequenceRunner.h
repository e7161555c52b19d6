#pragma once

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"

namespace paigow::engine {

// Runs sequences that must outlive the screen that started them (the batched
// save, delayed rewards). The first runner of the run is the instance and
// survives scene changes; when none exists, one is made on first use.
class SequenceRunner : public engine::Behaviour {
public:
    struct Shared {
        SequenceRunner* instance = nullptr;
    };

    static constexpr const char* HolderName = "SequenceRunner";

    static engine::SequenceHandle StartGlobalSequence(engine::Context& context,
                                                      engine::Sequence sequence);
    static void StopGlobalSequence(engine::Context& context, engine::SequenceHandle handle);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static SequenceRunner& Instance(engine::Context& context);
};

}  // namespace paigow::engine
