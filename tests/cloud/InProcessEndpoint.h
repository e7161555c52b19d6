#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudEndpoint.h"
#include "cloud/CloudService.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {

// The service in the test's own process, on a fresh SQLite file in a
// scratch folder, with a clock that starts at a fixed moment and moves only
// when the test says.
class InProcessEndpoint : public CloudEndpoint {
public:
    // settingsJson: the text of a --settings file.
    explicit InProcessEndpoint(const std::string& settingsJson = "{}");

    CloudResponse Call(const CloudRequest& request) override;
    OperatorConsole::Result Operate(const std::vector<std::string>& args) override;
    bool ControlsTime() const override { return true; }
    void AdvanceTime(std::chrono::seconds by) override;

    CloudService& Service() { return *service; }
    const std::filesystem::path& Folder() const { return folder.Path(); }
    std::filesystem::path DatabaseFile() const { return folder / "cloud.sqlite"; }

    static EndpointFactory Factory();
    static CloudSettings SettingsFrom(const std::string& settingsJson,
                                      std::shared_ptr<std::atomic<std::int64_t>> clock);

private:
    testsupport::ScratchDirectory folder;
    std::shared_ptr<std::atomic<std::int64_t>> millisecondsNow;
    std::unique_ptr<CloudService> service;
};

}  // namespace paigow::cloud::test
