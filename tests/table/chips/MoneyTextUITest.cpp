/*
 * Checks how the money label follows the balance: a change made through the globals' event makes
 * the label count towards the new amount, over a time that grows with the change up to a limit.
 * Each test opens a fresh ControlsTable, changes the money and reads MoneyText back as formatted
 * text. Time passes when the driver steps, so a label read with no step in between shows what
 * changed at once.
 */
#include "table/chips/MoneyTextUI.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Node.h"
#include "save/ChipsEarnedType.h"
#include "save/ChipsSpentType.h"
#include "save/GlobalsAccessor.h"
#include "shell/CurrencyFormatter.h"
#include "table/controls/ControlsTable.h"

namespace paigow::table {
namespace {

using test::ControlsTable;

TEST(MoneyTextUITest, ABalanceChangeCountsLongerForBiggerChangesUpToAThreeQuarterSecond) {
    const struct {
        // The times fit 0.05 s per unit of change, so 2 takes 0.1 s and 10 takes 0.5 s; from 15
        // upwards the limit of 0.75 s holds.
        double change;
        float seconds;
    } cases[] = {{2, 0.1f}, {10, 0.5f}, {-10, 0.5f}, {1000, 0.75f}, {250000, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ControlsTable table({.balance = 300000});
        table.Open();
        ASSERT_EQ(table.driver.Text("MoneyText"), "$300,000");
        if (c.change > 0) {
            table.Globals().AddMoneyWithEvent(c.change, save::ChipsEarnedType::None);
        } else {
            // The amount to remove is passed as a positive number, so -10 becomes 10.
            table.Globals().RemoveMoneyWithEvent(-c.change, save::ChipsSpentType::None);
        }
        const std::string target = shell::CurrencyFormatter::Format(300000 + c.change, false);
        int frames = 0;
        // The bound of 120 frames keeps the test from hanging when the target text never appears.
        while (table.driver.Text("MoneyText") != target && frames < 120) {
            table.driver.Step();
            ++frames;
        }
        EXPECT_NEAR(static_cast<float>(frames) * table.driver.FrameSeconds(), c.seconds,
                    1.5f * table.driver.FrameSeconds());
    }
}

TEST(MoneyTextUITest, HalfwayThroughTheCountTheDisplayShowsHalfTheChange) {
    ControlsTable table({.balance = 1000});
    table.Open();
    table.Globals().AddMoneyWithEvent(9000, save::ChipsEarnedType::None);  // counts 0.75 s
    table.driver.StepSeconds(0.375f);
    std::string digits;
    // The dollar sign and commas have to go: std::stod throws on a leading dollar sign and stops
    // reading at a comma.
    for (const char c : table.driver.Text("MoneyText")) {
        if (c >= '0' && c <= '9') digits += c;
    }
    // Half of the 0.75 s has passed, so the label should be near 1000 + 9000 / 2 = 5500.
    EXPECT_NEAR(std::stod(digits), 5500, 200);
    table.driver.StepSeconds(0.5f);
    EXPECT_EQ(table.driver.Text("MoneyText"), "$10,000");
}

TEST(MoneyTextUITest, ADisplayThatDoesNotCountStillShowsEveryNewBalance) {
    ControlsTable table({.balance = 1000});
    table.Open();
    auto& display = *table.driver.Get("MoneyDisplay").GetBehaviour<MoneyTextUI>();
    display.disableTicking = true;
    table.Globals().AddMoneyWithEvent(4000, save::ChipsEarnedType::None);
    EXPECT_EQ(table.driver.Text("MoneyText"), "$5,000");

    // Hidden, it takes the new balance at once and counts from there later.
    display.disableTicking = false;
    table.driver.Get("MoneyText").SetActive(false);
    table.Globals().AddMoneyWithEvent(1000, save::ChipsEarnedType::None);
    table.driver.Get("MoneyText").SetActive(true);
    EXPECT_EQ(table.driver.Text("MoneyText"), "$6,000");
    EXPECT_EQ(display.oldValue, 6000);
}

}  // namespace
}  // namespace paigow::table
