#pragma once

#include <string>
#include <vector>

#include "engine/UrlOpener.h"

namespace paigow::engine {

// Keeps the links the game had opened instead of handing them to the system,
// so a test can read which mail or page a button asked for.
class RecordingUrlOpener final : public UrlOpener {
public:
    // Every link that passed the check, in order.
    const std::vector<std::string>& Opened() const { return opened; }
    void Clear() { opened.clear(); }

protected:
    bool OpenChecked(const std::string& url) override;

private:
    std::vector<std::string> opened;
};

}  // namespace paigow::engine
