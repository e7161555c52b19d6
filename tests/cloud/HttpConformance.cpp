/*
 * Runs the shared cloud conformance suite against a server reached over plain HTTP.
 */
#include "cloud/ConformanceSuite.h"
#include "cloud/HttpEndpoint.h"

namespace paigow::cloud::test {

INSTANTIATE_TEST_SUITE_P(Http, CloudConformance, ::testing::Values(HttpEndpoint::Factory()),
                         EndpointName);

}  // namespace paigow::cloud::test
