/*
 * Pins down the Settlement rules with tables of cases: who takes a copied hand, how the low and
 * high results make one outcome, what main and side bets return, and which ace-high case applies.
 * Hands are written as text and classified by SetHand before Decide compares them, so a change in
 * parsing or classification can fail these tests too. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/SettleTestHands.h"
#include "rules/Settlement.h"

namespace paigow::rules {
namespace {

using test::SetHand;
using AceHighBonusType = Settlement::AceHighBonusType;
using Type = Settlement::Type;

// Joins low, high and total in that order, the same as in the expected strings, so one failed
// comparison shows all three results.
std::string Names(const WinLoseLabelData& labels) {
    return std::string(WinLoseTypeName(labels.lowType)) + " " +
           std::string(WinLoseTypeName(labels.highType)) + " " +
           std::string(WinLoseTypeName(labels.totalWinState));
}

TEST(SettlementTest, CopiesGoToTheDealerFaceUpAndToTheBankerChipAtTheRegularTable) {
    struct Case {
        PaiGowPlayMode table;
        int bankerChip;
        WinLoseType copy;
    };
    // Face up, the banker chip makes no difference. At the regular table a chip position that is
    // neither seat, such as 7 or -1, turns a copy into a push instead of favouring a side.
    const Case cases[] = {
        {PaiGowPlayMode::FaceUp, Settlement::BankerAtDealer, WinLoseType::DealerWin},
        {PaiGowPlayMode::FaceUp, Settlement::BankerAtPlayer, WinLoseType::DealerWin},
        {PaiGowPlayMode::Regular, Settlement::BankerAtDealer, WinLoseType::DealerCopyWin},
        {PaiGowPlayMode::Regular, Settlement::BankerAtPlayer, WinLoseType::PlayerCopyWin},
        {PaiGowPlayMode::Regular, 7, WinLoseType::Push},
        {PaiGowPlayMode::Regular, -1, WinLoseType::Push},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settlement::CopyResult(c.table, c.bankerChip), c.copy)
            << static_cast<int>(c.table) << " banker " << c.bankerChip;
    }
}

TEST(SettlementTest, HandResultsAndOutcomes) {
    struct Case {
        const char* what;
        const char* player;
        const char* dealer;
        WinLoseType copy;
        const char* expected;  // low, high, outcome
    };
    // The player wins by taking both hands and loses by losing both; one each is a push. A copied
    // hand counts for the side named by the copy value, so PlayerCopyWin with PlayerWin is a win
    // and with DealerWin a push. In the full house row the triples decide before the pairs, so
    // kings beat twos despite the dealer's aces. The gap-filling joker plays as a six, making a
    // nine-high straight that loses to a ten-high one, and the joker wheel must rank equal to
    // A-2-3-4-5.
    const Case cases[] = {
        {"both hands won", "Qh Qd / Kh Kd 9s 7c 2h", "Ah Kc / Qs Qc 9d 7d 2c",
         WinLoseType::DealerCopyWin, "PlayerWin PlayerWin PlayerWin"},
        {"both hands lost", "Ah Kc / Qs Qc 9d 7d 2c", "Qh Qd / Kh Kd 9s 7c 2h",
         WinLoseType::DealerCopyWin, "DealerWin DealerWin DealerWin"},
        {"one each pushes", "Qh Qd / Qs Qc 9d 7d 2c", "Ah Kc / Kh Kd 9s 7c 2h",
         WinLoseType::DealerCopyWin, "PlayerWin DealerWin Push"},
        // K-Q against K-Q: the copy goes where the copy rule says, the high hand decides.
        {"copied low to the player's banker chip, high won", "Kh Qd / Ah Ad 9s 7c 2h",
         "Ks Qc / Kc Kd 9d 7d 2c", WinLoseType::PlayerCopyWin, "PlayerCopyWin PlayerWin PlayerWin"},
        {"copied low to the player's banker chip, high lost", "Kh Qd / Kc Kd 9d 7d 2c",
         "Ks Qc / Ah Ad 9s 7c 2h", WinLoseType::PlayerCopyWin, "PlayerCopyWin DealerWin Push"},
        {"copied low face up, high won", "Kh Qd / Ah Ad 9s 7c 2h", "Ks Qc / Kc Kd 9d 7d 2c",
         WinLoseType::DealerWin, "DealerWin PlayerWin Push"},
        {"copied low to the dealer's banker chip, high lost", "Kh Qd / Kc Kd 9d 7d 2c",
         "Ks Qc / Ah Ad 9s 7c 2h", WinLoseType::DealerCopyWin, "DealerCopyWin DealerWin DealerWin"},
        {"both copied to the player's banker chip", "Kh Qd / Ah Jd 9s 7c 2h",
         "Ks Qc / As Jc 9d 7d 2c", WinLoseType::PlayerCopyWin,
         "PlayerCopyWin PlayerCopyWin PlayerWin"},
        {"both copied, unknown banker seat", "Kh Qd / Ah Jd 9s 7c 2h", "Ks Qc / As Jc 9d 7d 2c",
         WinLoseType::Push, "Push Push Push"},
        {"kings full against twos full of aces", "4h 5d / Kh Kd Ks Qh Qd", "Ah Ac / 2h 2d 2s 4c 4s",
         WinLoseType::DealerCopyWin, "DealerWin PlayerWin Push"},
        {"a joker filling a gap loses to a higher straight", "Ah Kd / X 9h 8d 7s 5c",
         "Qh Jd / Th 9d 8h 7c 6s", WinLoseType::DealerCopyWin, "PlayerWin DealerWin Push"},
        {"a joker wheel copies a natural wheel", "Kh Qd / X 2s 3h 4d 5c", "Ks Jc / Ah 2d 3c 4s 5h",
         WinLoseType::PlayerCopyWin, "PlayerWin PlayerCopyWin PlayerWin"},
        // The foul loses whatever the hands would have done.
        {"a foul", "Ah Ad / Ks Kc 9c 7d 5s", "3h 2d / 9s 7h 6c 5d 4s", WinLoseType::PlayerCopyWin,
         "PlayerFoul PlayerFoul PlayerFoul"},
    };
    // In the foul row the low pair of aces outranks the high pair of kings. The low hand would
    // beat 3-2 and the high hand would lose to the straight, an ordinary push, yet all three
    // results must read as a foul.
    for (const Case& c : cases) {
        const WinLoseLabelData labels =
            Settlement::Decide(SetHand(c.player), SetHand(c.dealer), c.copy);
        EXPECT_EQ(Names(labels), c.expected) << c.what;
    }
}

TEST(SettlementTest, PlayReturnsKeepTheCommissionAtTheRegularTableOnly) {
    // The return includes the stake: 10 back plus 10 won, less 0.5 commission, is 19.5. The large
    // bet further down follows the same sum: 20,000,000 twice, less 1,000,000.
    EXPECT_DOUBLE_EQ(Settlement::PlayReturn(WinLoseType::PlayerWin, 10, PaiGowPlayMode::Regular),
                     19.5);
    EXPECT_DOUBLE_EQ(Settlement::PlayReturn(WinLoseType::PlayerWin, 10, PaiGowPlayMode::FaceUp),
                     20);
    // The commission touches wins alone, so a push gives back the whole stake at both tables, and
    // a loss or a foul gives back nothing.
    for (const PaiGowPlayMode table : {PaiGowPlayMode::Regular, PaiGowPlayMode::FaceUp}) {
        EXPECT_DOUBLE_EQ(Settlement::PlayReturn(WinLoseType::Push, 10, table), 10);
        EXPECT_DOUBLE_EQ(Settlement::PlayReturn(WinLoseType::DealerWin, 10, table), 0);
        EXPECT_DOUBLE_EQ(Settlement::PlayReturn(WinLoseType::PlayerFoul, 10, table), 0);
    }
    // The commission of a large bet is exactly 5 % of it.
    EXPECT_DOUBLE_EQ(
        Settlement::PlayReturn(WinLoseType::PlayerWin, 20000000, PaiGowPlayMode::Regular),
        39000000);
}

TEST(SettlementTest, SideBetsReturnStakeAndMultiplierOrNothing) {
    // The stake comes back on top of the winnings: 5 + 5 * 3 = 20, and 5 + 5 * 15 = 80.
    EXPECT_DOUBLE_EQ(Settlement::SideBetReturn(5, 3), 20);
    EXPECT_DOUBLE_EQ(Settlement::SideBetReturn(5, 15), 80);
    // A multiplier of 0 means the bet lost, so the stake goes too; stake plus winnings would
    // wrongly give 5 here. With no stake, even a multiplier of 8000 pays nothing.
    EXPECT_DOUBLE_EQ(Settlement::SideBetReturn(5, 0), 0);
    EXPECT_DOUBLE_EQ(Settlement::SideBetReturn(0, 8000), 0);
}

TEST(SettlementTest, AceHighCases) {
    struct Case {
        Type player;
        Type dealer;
        bool dealerJoker;
        AceHighBonusType expected;
    };
    // The dealer's ace-high decides whether there is a case at all: a player's ace-high alone
    // gives None. When both have it, the joker makes no difference; it separates two cases only
    // when the dealer stands alone.
    const Case cases[] = {
        {Type::AceHigh, Type::AceHigh, true, AceHighBonusType::PlayerAndDealer},
        {Type::AceHigh, Type::AceHigh, false, AceHighBonusType::PlayerAndDealer},
        {Type::Pair, Type::AceHigh, true, AceHighBonusType::DealerJoker},
        {Type::KingHigh, Type::AceHigh, false, AceHighBonusType::DealerNoJoker},
        {Type::AceHigh, Type::KingHigh, true, AceHighBonusType::None},
        {Type::AceHigh, Type::Pair, false, AceHighBonusType::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settlement::AceHighCase(c.player, c.dealer, c.dealerJoker), c.expected)
            << static_cast<int>(c.player) << " " << static_cast<int>(c.dealer) << " "
            << c.dealerJoker;
    }
}

}  // namespace
}  // namespace paigow::rules
