/*
 * Checks how reminders are stored, which due ones are picked, and how the helper's autostart entry
 * is written. Stored schedules go through Update and Load on a real file, while damaged input is
 * fed to Parse as plain text. The choice of reminders is tested on lists with a fixed present time
 * of 100, so no clock is involved. Tests that touch the disk each work in a temporary folder that
 * is deleted when they end.
 */
#include "notifier/NotificationSchedule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "notifier/AutostartEntry.h"
#include "notifier/NotificationDelivery.h"

namespace paigow::notifier {
namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/paigow-notify-XXXXXX";
        path = mkdtemp(pattern);
    }
    // Runs also when a failed ASSERT leaves the test early, since the folder is a local object
    // there.
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// A shownAs of 0 means the reminder has not been shown yet; another value is the identifier the
// notification service gave it.
ScheduledNotification Entry(int id, std::int64_t fireAt, std::string text = "text",
                            std::uint32_t shownAs = 0) {
    return {id, fireAt, shownAs, "title " + std::to_string(id), std::move(text)};
}

TEST(NotificationScheduleTest, EntriesComeBackAsWrittenInAFileOnlyTheOwnerReads) {
    ScratchFolder folder;
    const NotificationSchedule schedule(folder.path / NotificationSchedule::FileName);
    // Deliberately out of time order (100, 300, 200): loading sorts by time, so written[2] comes
    // back before written[1]. The first text holds a tab, a line break and a backslash, which
    // would break the tab-separated lines if they were not escaped.
    const std::vector<ScheduledNotification> written = {
        Entry(0, 100, "tab\there, line\nend, back\\slash \u23F3"), Entry(8, 300, "", 42),
        Entry(3, 200)};
    ASSERT_TRUE(schedule.Update([&](auto& entries) { entries = written; }));
    const auto read = schedule.Load();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], written[0]);
    EXPECT_EQ(read[1], written[2]);
    EXPECT_EQ(read[2], written[1]);
    struct stat info {};
    ASSERT_EQ(stat(schedule.File().c_str(), &info), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Nothing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder.path))
        ++files;
    EXPECT_EQ(files, 2);  // the schedule and its lock
}

TEST(NotificationScheduleTest, DamagedLinesAreLeftOutAndTheRestKept) {
    const std::string header(NotificationSchedule::Header);
    struct Case {
        std::string text;
        std::vector<int> ids;
    };
    // After the header, a line holds identifier, time, shown identifier, title and text, separated
    // by tabs. A bad line costs only itself, but a wrong header rejects the whole file. The last
    // line may lack its line break.
    const Case cases[] = {
        {header + "\n1\t10\t0\ta\tb\n", {1}},
        {header + "\n1\t10\t0\ta\n2\t10\t0\ta\tb\n", {2}},             // a field short
        {header + "\n9\t10\t0\ta\tb\n-1\t10\t0\ta\tb\n", {}},         // none of the game's
        {header + "\n1\tsoon\t0\ta\tb\n3\t10\t0\ta\\q\tb\n", {}},     // no number, bad escape
        {header + "\n4\t10\t0\ta\tb\n4\t20\t0\ta\tb", {4}},           // one per identifier
        {"someone else's file\n1\t10\t0\ta\tb\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (const auto& entry : NotificationSchedule::Parse(c.text)) ids.push_back(entry.id);
        EXPECT_EQ(ids, c.ids) << c.text;
    }
    // The table sees only identifiers, so this settles which duplicate survives: the second line,
    // with time 20.
    EXPECT_EQ(NotificationSchedule::Parse(header + "\n4\t10\t0\ta\tb\n4\t20\t0\ta\tb")[0].fireAt, 20);
}

TEST(NotificationDeliveryTest, OfTheLadderOnlyTheLatestDueStepIsShown) {
    struct Case {
        const char* what;
        std::vector<ScheduledNotification> entries;
        std::vector<int> show;
        std::vector<int> drop;
    };
    // Identifiers 0 and 8 stand outside the ladder and are shown whenever due. Of the others only
    // the latest due one is shown: with 3 at 30 and 5 at 50, 5 is shown and 3 dropped. Reminders
    // not yet due or already shown appear in neither list.
    const Case cases[] = {
        {"nothing due", {Entry(1, 200), Entry(0, 150)}, {}, {}},
        {"one due", {Entry(1, 90), Entry(2, 200)}, {1}, {}},
        {"away a month", {Entry(1, 10), Entry(2, 20), Entry(4, 40), Entry(7, 70)}, {7}, {1, 2, 4}},
        {"bonus and bucket always", {Entry(0, 10), Entry(3, 30), Entry(5, 50), Entry(8, 80)},
         {0, 8, 5}, {3}},
        {"already shown stays", {Entry(1, 10, "t", 5), Entry(2, 20)}, {2}, {}},
    };
    for (const Case& c : cases) {
        const auto due = NotificationDelivery::Choose(c.entries, 100);
        std::vector<int> show, drop;
        for (const auto& e : due.show) show.push_back(e.id);
        for (const auto& e : due.drop) drop.push_back(e.id);
        // The order is compared too: 0 and 8 come before the ladder's step, even though 8 is due
        // later than 5.
        EXPECT_EQ(show, c.show) << c.what;
        EXPECT_EQ(drop, c.drop) << c.what;
    }
}

TEST(AutostartEntryTest, EveryArgumentIsQuotedAsTheExecKeyWants) {
    struct Case {
        std::string argument;
        std::string quoted;
    };
    // Escaping happens twice, once for the quoted argument and once for the desktop file's string
    // value. A dollar sign thus gets two backslashes in front, and a single backslash becomes
    // four. A percent sign is doubled because it would otherwise start a field code.
    const Case cases[] = {
        {"/usr/bin/paigow-notifier", "\"/usr/bin/paigow-notifier\""},
        {"/home/a b/x", "\"/home/a b/x\""},
        {"$HOME`id`\"", "\"\\\\$HOME\\\\`id\\\\`\\\\\"\""},
        {"back\\slash", "\"back\\\\\\\\slash\""},
        {"100%", "\"100%%\""},
    };
    for (const Case& c : cases) EXPECT_EQ(AutostartEntry::QuoteArgument(c.argument), c.quoted);
    // A line break cannot stand in the one-line Exec key, so the whole entry comes back empty.
    EXPECT_EQ(AutostartEntry::Contents({"/bin/x", "line\nbreak"}), "");
    const std::string contents = AutostartEntry::Contents({"/opt/p g/helper", "--data-dir", "/d"});
    EXPECT_NE(contents.find("\nExec=\"/opt/p g/helper\" \"--data-dir\" \"/d\"\n"),
              std::string::npos);
}

TEST(AutostartEntryTest, TheEntryIsWrittenAndTakenAway) {
    ScratchFolder folder;
    // The "autostart" folder does not exist yet, so Write has to create it.
    const AutostartEntry entry(folder.path / "autostart" / AutostartEntry::FileName);
    ASSERT_TRUE(entry.Write({"/bin/helper", "--data-dir", "/d"}));
    EXPECT_TRUE(entry.Exists());
    ASSERT_TRUE(entry.Remove());
    EXPECT_FALSE(entry.Exists());
    // Removing an entry that is already gone counts as success.
    EXPECT_TRUE(entry.Remove());
}

}  // namespace
}  // namespace paigow::notifier
