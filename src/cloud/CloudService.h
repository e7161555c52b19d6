#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudRequest.h"
#include "cloud/CloudResponse.h"
#include "cloud/CloudSettings.h"
#include "cloud/OperatorConsole.h"
#include "cloud/http/SidePage.h"

namespace paigow::cloud {

// The cloud service: accounts and their identities, sessions, user data,
// title data, receipts, the server functions, time and the event log, on a
// storage of its own. Handle answers one call; it may be called from several
// threads at once. The HTTP server and a game in the same process both call
// it, so the rules it enforces hold however it is reached.
class CloudService {
public:
    virtual ~CloudService() = default;

    virtual CloudResponse Handle(const CloudRequest& request) = 0;
    virtual OperatorConsole& Operator() = 0;
    // The HTTP pages of the identity providers this service hosts and of
    // their token revocation, on the service's own storage; the service must
    // outlive them. None for a service that hosts nothing.
    virtual std::vector<std::unique_ptr<SidePage>> IdentityPages() { return {}; }
    // Sends the outbox's messages that are due by the service's clock (the
    // Apple revocations of deleted accounts), retrying the failed ones
    // later; a server calls it every CloudSettings::outboxInterval. Answers
    // how many were sent. A failure of the database throws.
    virtual int SendDueMessages() { return 0; }

    // The service on a database named as "sqlite:PATH" (a postgresql:// URL
    // comes with the second storage). Null, with the reason in error, when
    // the database cannot be opened or the name is not understood.
    static std::unique_ptr<CloudService> Open(std::string_view database, CloudSettings settings,
                                              std::string& error);
};

}  // namespace paigow::cloud
