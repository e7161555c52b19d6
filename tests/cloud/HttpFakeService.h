#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "cloud/CloudService.h"
#include "cloud/cli/DryRunConsole.h"

namespace paigow::cloud::test {

// A service that keeps every request it is handed and answers with a set
// response, so that a test sees exactly what the HTTP server passes on. It
// can hold its answers back, to catch the server in the middle of a call.
class HttpFakeService : public CloudService {
public:
    CloudResponse Handle(const CloudRequest& request) override;
    OperatorConsole& Operator() override;

    void AnswerWith(CloudResponse response);
    std::vector<CloudRequest> Requests() const;

    // While held, Handle waits; WaitUntilHandling returns once a call waits.
    void Hold();
    void WaitUntilHandling();
    void Release();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<CloudRequest> requests_;
    CloudResponse response_{200, R"({"code":200,"status":"OK","data":{}})", std::nullopt};
    bool held_ = false;
    int handling_ = 0;
    // Never used: the server sends operator calls through Handle.
    DryRunConsole operator_;
};

}  // namespace paigow::cloud::test
