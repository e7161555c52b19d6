#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "cloud/CloudSettings.h"
#include "cloud/OperatorConsole.h"
#include "cloud/core/AccountLifecycle.h"
#include "cloud/core/ServiceLog.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// The operator's commands on the service's storage, each in a transaction
// of its own. Reads answer JSON (pretty-printed) so a person and a script
// can both read them; writes answer a sentence.
//
// An offer's text is a JSON object {"pack": <one of the fourteen "liveops_"
// packs>, "bonus": <percent, finite, 0 to 1000>, "id": <whole number,
// optional>}; the game receives it as "<pack>;<bonus>;<id>".
class ServiceOperatorConsole : public OperatorConsole {
public:
    ServiceOperatorConsole(Storage& storage, const CloudSettings& settings,
                           const AccountLifecycle& accounts, ServiceLog& log);

    Result SetTitleData(std::string_view key, std::string_view value, bool internal) override;
    Result ListTitleData() override;
    Result Gift(std::string_view playerId, std::string_view chips) override;
    Result Offer(std::string_view playerId, std::string_view packText) override;
    Result Player(std::string_view idOrDisplayName) override;
    Result Receipts(std::string_view playerId) override;
    Result Events(std::string_view playerId) override;
    Result Delete(std::string_view playerId) override;

private:
    // Runs the command in one transaction; a refusal (CallError) or a
    // failure of the database becomes a refused result.
    Result Run(
        const std::function<std::string(StorageTransaction&, Instant, std::string&)>& command);
    void PutOperatorData(StorageTransaction& store, const std::string& playerId,
                         std::string_view key, const std::string& value, Instant now);

    Storage& storage;
    const CloudSettings& settings;
    const AccountLifecycle& accounts;
    ServiceLog& log;
};

}  // namespace paigow::cloud
