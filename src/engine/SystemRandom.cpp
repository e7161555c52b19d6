/*
 * Seeds the inherited generator once, at construction, with 64 bits joined from two draws of
 * std::random_device.
 */
#include "engine/SystemRandom.h"

#include <random>

namespace paigow::engine {

namespace {

std::uint64_t SeedFromDevice() {
    std::random_device device;
    const std::uint64_t high = device();
    return (high << 32) ^ device();
}

}  // namespace

SystemRandom::SystemRandom() : SeededRandom(SeedFromDevice()) {}

}  // namespace paigow::engine
