#pragma once

#include <string>
#include <string_view>

namespace paigow::cloud {

// What an operator does to the service's data: title data, gifts and offers
// for one player, and reading a player, their receipts and events. The
// command line runs these on the database directly; over the network they
// need the operator key. Input is checked here, whoever gives it.
class OperatorConsole {
public:
    struct Result {
        bool ok = false;
        // What the command prints: the answer, or why it was refused.
        std::string text;
    };

    virtual ~OperatorConsole() = default;

    virtual Result SetTitleData(std::string_view key, std::string_view value, bool internal) = 0;
    virtual Result ListTitleData() = 0;
    // A gift of chips: a whole number of at least 1.
    virtual Result Gift(std::string_view playerId, std::string_view chips) = 0;
    // A special offer: the text names one of the packs, with a finite bonus.
    virtual Result Offer(std::string_view playerId, std::string_view packText) = 0;
    // One player by id, or by display name.
    virtual Result Player(std::string_view idOrDisplayName) = 0;
    virtual Result Receipts(std::string_view playerId) = 0;
    virtual Result Events(std::string_view playerId) = 0;
    virtual Result Delete(std::string_view playerId) = 0;
};

}  // namespace paigow::cloud
