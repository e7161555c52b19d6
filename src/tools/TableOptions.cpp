/*
 * Recognises the table and banker options at the current argument and stores the choice straight
 * in the caller's variables. Each is tried through ValueOption::Read, and a word that is neither
 * comes back as Other for the caller to deal with.
 */
#include "tools/TableOptions.h"

#include <string_view>

#include "rules/Settlement.h"
#include "tools/PrintableText.h"
#include "tools/ValueOption.h"

namespace paigow::tools {

TableOptions::Read TableOptions::Take(std::span<const std::string> args, std::size_t& i,
                                      rules::PaiGowPlayMode& table, int& bankerChipPosition,
                                      std::string& why) {
    std::string_view value;
    const auto refuse = [&why](std::string text) {
        why = std::move(text);
        return Read::Refused;
    };
    // Any answer but Other means the word was this option, so the block returns on every path and
    // --banker is not tried.
    if (const auto found = ValueOption::Read(args, i, "--table", value);
        found != ValueOption::Found::Other) {
        if (found == ValueOption::Found::NoValue) return refuse(ValueOption::NeedsValue("--table"));
        if (value == "regular") {
            table = rules::PaiGowPlayMode::Regular;
        } else if (value == "faceup") {
            table = rules::PaiGowPlayMode::FaceUp;
        } else {
            // The caller's setting is unchanged on a refusal, but i may already stand on the
            // refused value.
            return refuse("--table takes regular or faceup, not '" + PrintableText::Escape(value) +
                          "'");
        }
        return Read::Taken;
    }
    // Read leaves i alone when it answers Other, so this looks at the same word again.
    if (const auto found = ValueOption::Read(args, i, "--banker", value);
        found != ValueOption::Found::Other) {
        if (found == ValueOption::Found::NoValue)
            return refuse(ValueOption::NeedsValue("--banker"));
        if (value == "dealer") {
            bankerChipPosition = rules::Settlement::BankerAtDealer;
        } else if (value == "player") {
            bankerChipPosition = rules::Settlement::BankerAtPlayer;
        } else {
            return refuse("--banker takes dealer or player, not '" + PrintableText::Escape(value) +
                          "'");
        }
        return Read::Taken;
    }
    return Read::Other;
}

}  // namespace paigow::tools
