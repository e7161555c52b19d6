/*
 * Checks how a stored speed multiplier maps to a named speed and back. Reading goes from the store
 * through GameSpeed, which keeps an in-between value as the multiplier but reports the next slower
 * type. Choosing a type writes its multiplier to the store and raises the shared change event.
 */
#include "shell/GameSpeed.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/HeadlessDriver.h"

namespace paigow::shell {
namespace {

using SpeedType = shell::GameSpeed::SpeedType;

// A larger multiplier means longer animations. 0.45 lies between 0.3 and 0.6, so it counts as
// Fast, yet 2 s still become 0.9 s.
TEST(GameSpeedTest, StoredSpeedNamesTheNearestSlowerType) {
    const struct {
        float stored;
        SpeedType type;
        float speed;
    } cases[] = {
        {0.3f, SpeedType::SuperFast, 0.3f},
        {0.1f, SpeedType::SuperFast, 0.1f},
        {0.45f, SpeedType::Fast, 0.45f},
        {0.6f, SpeedType::Fast, 0.6f},
        {0.8f, SpeedType::Normal, 0.8f},
        {2.0f, SpeedType::Normal, 2.0f},
        // A damaged save reads as the default instead of stalling the table.
        {std::numeric_limits<float>::quiet_NaN(), SpeedType::Fast, 0.6f},
        {-1.0f, SpeedType::Fast, 0.6f},
        {0.0f, SpeedType::Fast, 0.6f},
    };
    for (const auto& c : cases) {
        engine::HeadlessDriver driver;
        driver.Store().SetFloat("GAME_SPEED", c.stored);
        const shell::GameSpeed speed(driver.GetContext());
        EXPECT_EQ(speed.CurrentSpeedType(), c.type) << c.stored;
        EXPECT_FLOAT_EQ(speed.Speed(), c.speed) << c.stored;
        EXPECT_FLOAT_EQ(speed.GetAnimationTime(2.0f), 2.0f * c.speed) << c.stored;
    }
}

TEST(GameSpeedTest, ChoosingATypeStoresItsMultiplierAndTellsTheTable) {
    engine::HeadlessDriver driver;
    const shell::GameSpeed speed(driver.GetContext());
    EXPECT_EQ(speed.CurrentSpeedType(), SpeedType::Fast);  // nothing stored yet
    int changes = 0;
    // The listener sits on the context's shared state, not on the local object that makes the
    // change.
    driver.GetContext().Shared<shell::GameSpeed>().OnSpeedChange.Subscribe([&] { ++changes; });

    const struct {
        SpeedType type;
        float stored;
    } cases[] = {{SpeedType::Normal, 1.0f}, {SpeedType::SuperFast, 0.3f}, {SpeedType::Fast, 0.6f}};
    for (const auto& c : cases) {
        speed.SetCurrentSpeedType(c.type);
        // The fallback of -1 exposes a key that was never written.
        EXPECT_FLOAT_EQ(driver.Store().GetFloat("GAME_SPEED", -1), c.stored);
        EXPECT_EQ(speed.CurrentSpeedType(), c.type);
    }
    EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace paigow::table
