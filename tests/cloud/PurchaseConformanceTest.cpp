/*
 * Checks how the service validates sandbox purchases and sorts players into spending segments. The
 * tests share one path: the service signs a receipt for a player, the test wraps it as a Google
 * Play or an Amazon claim and posts it, and SegmentOf() then shows what was counted. Prices in the
 * claims differ on purpose from those of the catalogue, so a total built from claims would land in
 * the wrong segment. The tests are parameterised and run for each endpoint the suite is
 * instantiated with.
 */
#include "cloud/ConformanceSuite.h"
#include "cloud/crypto/Encoding.h"

namespace paigow::cloud::test {
namespace {

// Asks with the player's own ticket. An answer without a segment gives an empty string, which
// matches none of the expected names.
std::string SegmentOf(CloudConformance& suite, const CloudConformance::Player& player) {
    const nlohmann::json answer = suite.Ok("/CloudScript/ExecuteFunction",
                                           {{"FunctionName", "GetPurchaseSegment"},
                                            {"FunctionParameter", {{"playerID", player.playerId}}},
                                            {"GeneratePlayStreamEvent", false}},
                                           player.ticket);
    return answer["FunctionResult"].value("segment", "");
}

// The answer holds the fields of both stores (ReceiptJson and Signature, ReceiptId and UserId), so
// one purchase can be claimed through either.
nlohmann::json Signed(CloudConformance& suite, const CloudConformance::Player& player,
                      const std::string& productId) {
    return suite.Ok("/Client/SignSandboxPurchase", {{"ProductId", productId}}, player.ticket);
}

// The price is in whole cents and is only what the client claims; the default suits tests where it
// must not matter.
nlohmann::json GooglePlay(const nlohmann::json& receipt, std::int64_t price = 1999) {
    return {{"CurrencyCode", "USD"},
            {"PurchasePrice", price},
            {"ReceiptJson", receipt["ReceiptJson"]},
            {"Signature", receipt["Signature"]}};
}

nlohmann::json Amazon(const nlohmann::json& receipt) {
    return {{"CurrencyCode", "USD"},
            {"PurchasePrice", 999},
            {"ReceiptId", receipt["ReceiptId"]},
            {"UserId", receipt["UserId"]}};
}

// The body is taken by value, so the caller's claim stays as it was.
nlohmann::json With(nlohmann::json body, const char* field, const nlohmann::json& value) {
    body[field] = value;
    return body;
}

TEST_P(CloudConformance, ASandboxPurchaseCountsOnceAtTheCataloguePrice) {
    const Player player = NewPlayer();
    EXPECT_EQ(SegmentOf(*this, player), "NonSpender");
    const nlohmann::json receipt = Signed(*this, player, "pack6");
    // The client claims a cent in euros; the catalogue says 99.99 dollars.
    nlohmann::json claim = GooglePlay(receipt, 1);
    claim["CurrencyCode"] = "EUR";
    const nlohmann::json validated = Ok("/Client/ValidateGooglePlayPurchase", claim, player.ticket);
    EXPECT_TRUE(validated["Fulfillments"].is_array());
    // 9999 cents lies between the default Whale threshold of 5000 and SuperWhale's 20000. The
    // claimed single cent would have given Minnow.
    EXPECT_EQ(SegmentOf(*this, player), "Whale");

    EXPECT_TRUE(IsError(Post("/Client/ValidateGooglePlayPurchase", claim, player.ticket),
                        ErrorCode::ReceiptAlreadyUsed));
    // The same purchase through the other store: a receipt is spent for both at once.
    EXPECT_TRUE(IsError(Post("/Client/ValidateAmazonIAPReceipt", Amazon(receipt), player.ticket),
                        ErrorCode::ReceiptAlreadyUsed));
    EXPECT_EQ(SegmentOf(*this, player), "Whale");

    const OperatorConsole::Result receipts = Operate({"receipts", player.playerId});
    ASSERT_TRUE(receipts.ok) << receipts.text;
    const nlohmann::json listed = nlohmann::json::parse(receipts.text);
    // The single entry is what shows that the purchase counted once: counted twice, 19998 cents
    // would still be a Whale.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["productId"], "pack6");
    // The catalogue's price is what counts, while the client's claim is kept beside it as
    // reported.
    EXPECT_EQ(listed[0]["usdCents"], 9999);
    EXPECT_EQ(listed[0]["reportedCurrency"], "EUR");
    EXPECT_EQ(listed[0]["reportedPrice"], 1);
}

TEST_P(CloudConformance, AnAmazonReceiptIsValidatedOnce) {
    const Player player = NewPlayer();
    const nlohmann::json receipt = Signed(*this, player, "starter");
    EXPECT_TRUE(Ok("/Client/ValidateAmazonIAPReceipt", Amazon(receipt), player.ticket).is_object());
    // The starter pack costs 99 cents, and the default Minnow segment begins at 1.
    EXPECT_EQ(SegmentOf(*this, player), "Minnow");
    EXPECT_TRUE(
        IsError(Post("/Client/ValidateGooglePlayPurchase", GooglePlay(receipt), player.ticket),
                ErrorCode::ReceiptAlreadyUsed));
}

TEST_P(CloudConformance, ReceiptsThatProveNothingAreRefused) {
    const Player buyer = NewPlayer();
    const Player thief = NewPlayer();
    const nlohmann::json receipt = Signed(*this, buyer, "pack2");
    const std::string json = receipt["ReceiptJson"];

    nlohmann::json forgedReceipt = nlohmann::json::parse(json);
    // The forged receipt names the thief as its owner and its signature fits its text, so the key
    // that signed it is the one thing left to refuse.
    forgedReceipt["obfuscatedAccountId"] = thief.playerId;
    const std::string forgedText = forgedReceipt.dump();
    const std::string forgedSignature =
        Encoding::Base64Url(Ed25519::Sign(forgedText, ForgersKeys()));
    // The opposite forgery: the right owner and a genuine signature, but a text that no longer
    // matches it.
    nlohmann::json upgraded = nlohmann::json::parse(json);
    upgraded["productId"] = "pack6";

    // caller is a reference, so the players must outlive the list of cases.
    struct Case {
        const char* what;
        const Player& caller;
        std::string path;
        nlohmann::json body;
        ErrorCode refusal;
    };
    // The refusals tell two situations apart: NotAuthorized is for a genuine receipt presented by
    // a player it was not issued to, InvalidReceipt for one whose signature or user does not fit.
    // Malformed fields give InvalidParams. Each body is otherwise sound, so that the named defect
    // is the one that decides.
    const std::vector<Case> cases = {
        {"another player's receipt", thief, "/Client/ValidateGooglePlayPurchase",
         GooglePlay(receipt), ErrorCode::NotAuthorized},
        {"another player's receipt through Amazon", thief, "/Client/ValidateAmazonIAPReceipt",
         Amazon(receipt), ErrorCode::NotAuthorized},
        {"a receipt signed by someone else", thief, "/Client/ValidateGooglePlayPurchase",
         GooglePlay({{"ReceiptJson", forgedText}, {"Signature", forgedSignature}}),
         ErrorCode::InvalidReceipt},
        {"a receipt changed after signing", buyer, "/Client/ValidateGooglePlayPurchase",
         GooglePlay({{"ReceiptJson", upgraded.dump()}, {"Signature", receipt["Signature"]}}),
         ErrorCode::InvalidReceipt},
        {"a signature that is not one", buyer, "/Client/ValidateGooglePlayPurchase",
         GooglePlay({{"ReceiptJson", json}, {"Signature", "not base64url!"}}),
         ErrorCode::InvalidReceipt},
        {"an Amazon receipt for another user",
         buyer,
         "/Client/ValidateAmazonIAPReceipt",
         {{"CurrencyCode", "USD"},
          {"PurchasePrice", 499},
          {"ReceiptId", receipt["ReceiptId"]},
          {"UserId", thief.playerId}},
         ErrorCode::InvalidReceipt},
        {"no signature",
         buyer,
         "/Client/ValidateGooglePlayPurchase",
         {{"CurrencyCode", "USD"}, {"PurchasePrice", 499}, {"ReceiptJson", json}},
         ErrorCode::InvalidParams},
        {"a price that is not whole cents", buyer, "/Client/ValidateGooglePlayPurchase",
         With(GooglePlay(receipt), "PurchasePrice", 4.99), ErrorCode::InvalidParams},
        {"a currency that is not a code", buyer, "/Client/ValidateGooglePlayPurchase",
         With(GooglePlay(receipt), "CurrencyCode", "dollars"), ErrorCode::InvalidParams},
        {"a product the game does not sell",
         buyer,
         "/Client/SignSandboxPurchase",
         {{"ProductId", "chips_unlimited"}},
         ErrorCode::ProductMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(IsError(Post(c.path, c.body, c.caller.ticket), c.refusal));
    }
    // No refused claim may have credited the caller, even where the receipt itself was genuine.
    EXPECT_EQ(SegmentOf(*this, thief), "NonSpender");
    // None of that spent the buyer's receipt.
    Ok("/Client/ValidateGooglePlayPurchase", GooglePlay(receipt), buyer.ticket);
    EXPECT_EQ(SegmentOf(*this, buyer), "Minnow");
}

TEST_P(CloudConformance, SegmentsFollowTheOperatorsThresholds) {
    // These thresholds, in cents, replace the defaults and are set so that a few small purchases
    // cross every one of them.
    ASSERT_TRUE(Operate({"title-data", "set", "SegmentThresholds",
                         R"({"Minnow":100,"SuperMinnow":500,"Whale":1000,"SuperWhale":2000,)"
                         R"("MegaWhale":5000})",
                         "--internal"})
                    .ok);
    const Player player = NewPlayer();
    // The order matters, as each segment follows from the running total: 99 stays under Minnow's
    // 100, and 996 is still SuperMinnow because Whale starts at 1000. Were the claimed 1999
    // counted instead, the first purchase would already make a Whale.
    const std::vector<std::pair<const char*, const char*>> purchases = {
        {"starter", "NonSpender"},        // 99 cents paid in all
        {"bucket1", "Minnow"},            // 398
        {"liveops_4_99", "SuperMinnow"},  // 897
        {"liveops_0_99", "SuperMinnow"},  // 996
        {"pack1", "Whale"},               // 1195
        {"pack4", "SuperWhale"},          // 3194
        {"pack5", "MegaWhale"},           // 8193
    };
    for (const auto& [product, segment] : purchases) {
        SCOPED_TRACE(product);
        // Every round signs a new receipt, since one already used would be refused.
        Ok("/Client/ValidateGooglePlayPurchase", GooglePlay(Signed(*this, player, product)),
           player.ticket);
        EXPECT_EQ(SegmentOf(*this, player), segment);
    }
}

TEST_P(CloudConformance, DefaultSegmentsRiseWithWhatWasPaid) {
    const Player player = NewPlayer();
    // Defaults: Minnow from 1 cent, SuperMinnow $10, Whale $50, SuperWhale $200, MegaWhale $1000.
    const std::vector<std::pair<const char*, const char*>> purchases = {
        {"starter", "Minnow"},       // 99
        {"pack3", "SuperMinnow"},    // 1098
        {"liveops_49_99", "Whale"},  // 6097
        {"liveops_99_99", "Whale"},  // 16096
        {"pack6", "SuperWhale"},     // 26095
    };
    for (const auto& [product, segment] : purchases) {
        SCOPED_TRACE(product);
        Ok("/Client/ValidateGooglePlayPurchase", GooglePlay(Signed(*this, player, product)),
           player.ticket);
        // Checked after every purchase, so that a segment reached too early or too late shows at
        // the product that caused it.
        EXPECT_EQ(SegmentOf(*this, player), segment);
    }
}

}  // namespace
}  // namespace paigow::cloud::test
