#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cloud/CloudService.h"
#include "cloud/console/ServiceOperatorConsole.h"
#include "cloud/core/AccountCalls.h"
#include "cloud/core/AccountLifecycle.h"
#include "cloud/core/LinkCalls.h"
#include "cloud/core/LoginCalls.h"
#include "cloud/core/OutboxSender.h"
#include "cloud/core/PurchaseCalls.h"
#include "cloud/core/RateLimiter.h"
#include "cloud/core/ServerFunctions.h"
#include "cloud/core/ServiceLog.h"
#include "cloud/core/Sessions.h"
#include "cloud/core/TitleDataCalls.h"
#include "cloud/core/UserDataCalls.h"
#include "cloud/identity/IdentityProviders.h"
#include "cloud/identity/SignedTokenVerifier.h"
#include "cloud/receipts/SandboxStore.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// The service: every call checked for size and rate, routed by its path,
// its session resumed, and run in one transaction of the storage.
class ServiceCore : public CloudService {
public:
    struct Parts {
        CloudSettings settings;
        std::unique_ptr<ServiceLog> log;
        std::unique_ptr<Storage> storage;
        std::unique_ptr<SandboxStore> sandbox;
        // Empty: the operator API is closed.
        std::string operatorKey;
        // The providers' public keys the service trusts, as raw bytes.
        std::vector<std::string> facebookKeys;
        std::vector<std::string> appleKeys;
        // The providers hosted here and the clients that may revoke tokens.
        std::unique_ptr<IdentityProviders> identity;
    };

    explicit ServiceCore(Parts parts);

    CloudResponse Handle(const CloudRequest& request) override;
    OperatorConsole& Operator() override;
    std::vector<std::unique_ptr<SidePage>> IdentityPages() override;
    int SendDueMessages() override;

private:
    enum class Access { Anyone, Session };
    struct Route {
        Access access;
        std::function<nlohmann::json(CallContext&)> run;
    };

    CloudResponse Answer(const CloudRequest& request, Instant now);
    CloudResponse AnswerOperator(const CloudRequest& request, std::string_view command);
    nlohmann::json RunSession(const Route& route, const CloudRequest& request, Instant now);
    // Refuses the call (429) when the client is over its rate.
    void Admit(const std::string& client, Instant now);
    void AddRoutes();

    CloudSettings settings;
    std::unique_ptr<ServiceLog> log;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<SandboxStore> sandbox;
    std::string operatorKey;
    std::unique_ptr<IdentityProviders> identity;
    SignedTokenVerifier facebook;
    SignedTokenVerifier apple;
    Sessions sessions;
    AccountLifecycle accounts;
    RateLimiter limiter;
    CountryLookup countries;
    LoginCalls logins;
    LinkCalls links;
    UserDataCalls userData;
    AccountCalls accountCalls;
    TitleDataCalls titleData;
    PurchaseCalls purchases;
    ServerFunctions functions;
    ServiceOperatorConsole console;
    std::unique_ptr<GrantRevoker> appleRevoker;
    OutboxSender outbox;
    std::map<std::string, Route, std::less<>> routes;
};

}  // namespace paigow::cloud
