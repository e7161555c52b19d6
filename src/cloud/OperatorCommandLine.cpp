/*
 * Turns the words of an operator command into one call on an OperatorConsole. A single table of
 * commands feeds the help texts and also decides which names are known. Run checks only the form:
 * the name, the number of words and the fixed words "set", "list" and "--internal". A wrong form
 * is answered here with the usage and never reaches the console, while the values go on as given
 * for the console to judge.
 */
#include "cloud/OperatorCommandLine.h"

#include <array>

namespace paigow::cloud {

namespace {

struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view meaning;
};

// A command with two forms has two rows under the same name, as title-data does. A new row makes
// its name known to Run, so it needs its own branch there too, ahead of the last return.
constexpr std::array<Command, 8> Commands{{
    {"title-data", "title-data set KEY VALUE [--internal]",
     "Set one title data value; --internal keeps it from clients (AppleJWT and "
     "SegmentThresholds must be internal)."},
    {"title-data", "title-data list", "Show every title data value."},
    {"gift", "gift PLAYER_ID CHIPS",
     "Give the player a gift of chips (a whole number, at least 1), collected in the game."},
    {"offer", "offer PLAYER_ID PACK_TEXT",
     "Make the player a special offer: PACK_TEXT is JSON, {\"pack\":\"liveops_4_99\","
     "\"bonus\":25,\"id\":7} (pack: one of the fourteen liveops_ packs; bonus: percent; id "
     "optional)."},
    {"player", "player PLAYER_ID|DISPLAY_NAME", "Show a player, by id or by display name."},
    {"receipts", "receipts PLAYER_ID", "Show the player's validated receipts."},
    {"events", "events PLAYER_ID", "Show what happened to the player's account."},
    {"delete", "delete PLAYER_ID",
     "Delete the account: every identity and session goes, and it is refused from then on."},
}};

// Joins the rows of that name, so title-data gives two usages. An empty result means that no row
// matched, which is Run's test for an unknown command.
std::string UsageOf(std::string_view name) {
    std::string text;
    for (const Command& command : Commands) {
        if (command.name != name) continue;
        text +=
            "usage: " + std::string(command.usage) + "\n  " + std::string(command.meaning) + "\n";
    }
    return text;
}

OperatorConsole::Result Refused(const std::string& why) {
    return {false, why + "\n" + OperatorCommandLine::Help()};
}

}  // namespace

std::string OperatorCommandLine::Help() {
    std::string text = "usage: paigow-cloud --database DB COMMAND...\ncommands:\n";
    for (const Command& command : Commands) {
        text +=
            "  " + std::string(command.usage) + "\n      " + std::string(command.meaning) + "\n";
    }
    return text;
}

OperatorConsole::Result OperatorCommandLine::Run(OperatorConsole& console,
                                                 const std::vector<std::string>& args) {
    if (args.empty()) return Refused("no command given");
    const std::string& name = args[0];
    if (name == "help" || name == "--help") return {true, Help()};
    const std::string usage = UsageOf(name);
    if (usage.empty()) return Refused("unknown command: " + name);
    // Help is taken only as the sole argument: "gift --help" prints the usage, but in "gift ID
    // --help" the last word is passed on as the chips.
    if (args.size() == 2 && args[1] == "--help") return {true, usage};
    const std::size_t count = args.size();
    const auto wrongForm = [&] { return OperatorConsole::Result{false, usage}; };

    if (name == "title-data") {
        if (count < 2) return wrongForm();
        if (count == 2 && args[1] == "list") return console.ListTitleData();
        // The count includes the command's name: "title-data set KEY VALUE" is 4 words, and 5 with
        // --internal.
        if (args[1] != "set" || (count != 4 && count != 5)) return wrongForm();
        if (count == 5 && args[4] != "--internal") return wrongForm();
        return console.SetTitleData(args[2], args[3], count == 5);
    }
    if (name == "gift" || name == "offer") {
        if (count != 3) return wrongForm();
        return name == "gift" ? console.Gift(args[1], args[2]) : console.Offer(args[1], args[2]);
    }
    if (count != 2) return wrongForm();
    if (name == "player") return console.Player(args[1]);
    if (name == "receipts") return console.Receipts(args[1]);
    if (name == "events") return console.Events(args[1]);
    // Only delete is left here, since unknown names were refused above and the other commands have
    // returned.
    return console.Delete(args[1]);
}

}  // namespace paigow::cloud
