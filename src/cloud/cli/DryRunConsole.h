#pragma once

#include "cloud/OperatorConsole.h"

namespace paigow::cloud {

// A console that only notes that a command reached it. The command line runs
// each command against it first: a usage error or a help text never reaches a
// console, so they are told apart from a refusal without opening a database.
class DryRunConsole : public OperatorConsole {
public:
    bool Reached() const { return reached_; }

    Result SetTitleData(std::string_view key, std::string_view value, bool internal) override;
    Result ListTitleData() override;
    Result Gift(std::string_view playerId, std::string_view chips) override;
    Result Offer(std::string_view playerId, std::string_view packText) override;
    Result Player(std::string_view idOrDisplayName) override;
    Result Receipts(std::string_view playerId) override;
    Result Events(std::string_view playerId) override;
    Result Delete(std::string_view playerId) override;

private:
    Result Reach();

    bool reached_ = false;
};

}  // namespace paigow::cloud
