/*
 * Runs the CloudConformance tests against the endpoint that HttpEndpoint::Factory gives for its
 * TLS transport.
 */
#include "cloud/ConformanceSuite.h"
#include "cloud/HttpEndpoint.h"

namespace paigow::cloud::test {

INSTANTIATE_TEST_SUITE_P(Https, CloudConformance,
                         ::testing::Values(HttpEndpoint::Factory(HttpEndpoint::Transport::Tls)),
                         EndpointName);

}  // namespace paigow::cloud::test
