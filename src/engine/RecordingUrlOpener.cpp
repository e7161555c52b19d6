/*
 * Appends each link it is given to a list and reports success.
 */
#include "engine/RecordingUrlOpener.h"

namespace paigow::engine {

bool RecordingUrlOpener::OpenChecked(const std::string& url) {
    opened.push_back(url);
    return true;
}

}  // namespace paigow::engine
