#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cloud/CloudService.h"
#include "engine/DateTime.h"
#include "engine/HeadlessDriver.h"
#include "engine/ScratchDirectory.h"

namespace paigow::save {
class KelTime;
}

namespace paigow::economy::test {

// A device of the player whose trusted clock is set from the game's own
// cloud service in this process. The device's clock and the service's both
// start at StartUtc, in a zone without offset; the service keeps that time
// until the test moves it.
class FreeBonusDevice {
public:
    static engine::DateTime StartUtc();

    FreeBonusDevice();

    engine::Context& Context() { return driver.GetContext(); }
    save::KelTime& Clock();
    std::string Stamp();
    void SetStamp(engine::DateTime moment);

    // Logs in and fetches the service's time, as the start of the game does.
    void ReceiveServerTime();

    testsupport::ScratchDirectory scratch;
    std::atomic<std::int64_t> serverUnixSeconds;
    std::unique_ptr<cloud::CloudService> service;
    engine::HeadlessDriver driver;

private:
    // The service answers on a thread of its own: frames are stepped against
    // the wall clock, for ten seconds at most.
    bool StepUntil(const std::function<bool()>& condition);
};

}  // namespace paigow::economy::test
