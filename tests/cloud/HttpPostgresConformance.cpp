#include <nlohmann/json.hpp>

#include "cloud/ConformanceSuite.h"
#include "cloud/HttpEndpoint.h"
#include "cloud/PostgresCluster.h"

namespace paigow::cloud::test {

namespace {

// `paigow-cloud serve` on a fresh database of the test program's PostgreSQL
// cluster. A PostgreSQL database has no file beside it for the test store's
// key, so the settings name one.
std::unique_ptr<CloudEndpoint> OnPostgres(const std::string& settingsJson) {
    PostgresCluster& cluster = PostgresCluster::Shared();
    const std::string database = cluster.CreateDatabase();
    nlohmann::json settings = nlohmann::json::parse(settingsJson);
    if (!settings.contains("receiptKeyFile")) {
        settings["receiptKeyFile"] = (cluster.Folder() / (database + ".receipt-key")).string();
    }
    return std::make_unique<HttpEndpoint>(settings.dump(), HttpEndpoint::Transport::Plain,
                                          cluster.Url(database));
}

EndpointFactory HttpPostgresFactory() {
    EndpointFactory factory = HttpEndpoint::Factory();
    factory.name = "HttpPostgres";
    factory.make = [] { return OnPostgres("{}"); };
    factory.makeWithSettings = OnPostgres;
    return factory;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(HttpPostgres, CloudConformance, ::testing::Values(HttpPostgresFactory()),
                         EndpointName);

}  // namespace paigow::cloud::test
