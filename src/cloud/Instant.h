#pragma once

#include <chrono>

namespace paigow::cloud {

// A moment as the service keeps it: milliseconds on the UTC clock, which is
// what a time stamp on the wire and a column in the database can both hold.
using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

}  // namespace paigow::cloud
