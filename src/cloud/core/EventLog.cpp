/*
 * Turns an event's detail into JSON text and appends it through the caller's transaction, so the
 * event shares the fate of the change it describes.
 */
#include "cloud/core/EventLog.h"

#include "cloud/core/Envelope.h"

namespace paigow::cloud {

void EventLog::Record(StorageTransaction& store, const std::string& playerId, Instant at,
                      std::string_view kind, const nlohmann::json& detail, std::string_view subject,
                      std::string_view counterpart) {
    store.AppendEvent(Event{0, playerId, at, std::string(kind), std::string(subject),
                            std::string(counterpart), Envelope::Text(detail)});
}

}  // namespace paigow::cloud
