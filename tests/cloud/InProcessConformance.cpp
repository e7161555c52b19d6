/*
 * Runs the whole CloudConformance suite against the service in the test's own process, using the
 * endpoints that InProcessEndpoint's factory makes.
 */
#include "cloud/ConformanceSuite.h"
#include "cloud/InProcessEndpoint.h"

namespace paigow::cloud::test {

INSTANTIATE_TEST_SUITE_P(InProcess, CloudConformance,
                         ::testing::Values(InProcessEndpoint::Factory()), EndpointName);

}  // namespace paigow::cloud::test
