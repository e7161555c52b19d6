#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/ScratchDirectory.h"
#include "platform/CloudServerProcess.h"
#include "web/BrowserProcess.h"
#include "web/DevToolsPage.h"

namespace paigow::web::test {
namespace browser_process_test {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// A page of the test's own on paigow-cloud serve --web: it keeps a number in
// IndexedDB, as the game keeps its save, and says so on the console.
constexpr const char* KeeperPage = R"(<!doctype html>
<html><head><meta name="viewport" content="width=device-width"></head><body><script>
function open() {
  return new Promise((done, failed) => {
    const request = indexedDB.open('keeper', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('values');
    request.onsuccess = () => done(request.result);
    request.onerror = () => failed(request.error);
  });
}
window.keep = async (value) => {
  const db = await open();
  await new Promise((done, failed) => {
    const t = db.transaction('values', 'readwrite');
    t.objectStore('values').put(value, 'kept');
    t.oncomplete = done; t.onerror = () => failed(t.error);
  });
  return true;
};
window.kept = async () => {
  const db = await open();
  return await new Promise((done) => {
    const request = db.transaction('values').objectStore('values').get('kept');
    request.onsuccess = () => done(request.result === undefined ? null : request.result);
  });
};
console.log('keeper ready');
</script></body></html>
)";

class BrowserProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!BrowserProcess::Find()) GTEST_SKIP() << "no chromium on PATH";
        std::filesystem::create_directories(scratch / "site");
        testsupport::WriteBytes(scratch / "site" / "index.html", KeeperPage);
        server = std::make_unique<platform::test::CloudServerProcess>(
            std::vector<std::string>{"--web", (scratch / "site").string()});
    }

    std::string PageUrl() const { return server->Url() + "/index.html"; }

    testsupport::ScratchDirectory scratch;
    std::unique_ptr<platform::test::CloudServerProcess> server;
};

// The game draws with WebGL 2 and keeps its save in IndexedDB: the headless
// browser must give it both, and a second browser on the same profile, after
// the first has closed, must find what the first kept; another profile must not.
TEST_F(BrowserProcessTest, DrawsWithWebGl2AndKeepsIndexedDbAcrossBrowsersOfOneProfile) {
    {
        BrowserProcess browser(scratch / "profile");
        DevToolsPage page(browser);
        page.Navigate(PageUrl());
        EXPECT_EQ(page.Evaluate("!!document.createElement('canvas').getContext('webgl2')"), true)
            << browser.Errors();
        EXPECT_EQ(page.Evaluate("window.keep(402500)"), true);
        EXPECT_THAT(page.ConsoleText(), HasSubstr("keeper ready"));
        // A reload is a new page of the same origin: what it kept is there.
        page.Evaluate("window.marker = 1");
        page.Reload();
        EXPECT_EQ(page.Evaluate("typeof window.marker"), "undefined");
        EXPECT_EQ(page.Evaluate("window.kept()"), 402500);
        browser.Close();
        EXPECT_FALSE(browser.Running());
    }
    {
        BrowserProcess again(scratch / "profile");
        DevToolsPage page(again);
        page.Navigate(PageUrl());
        EXPECT_EQ(page.Evaluate("window.kept()"), 402500);
    }
    BrowserProcess other(scratch / "other");
    DevToolsPage page(other);
    page.Navigate(PageUrl());
    EXPECT_TRUE(page.Evaluate("window.kept()").is_null());
}

// The phone viewport is what the screenshot shows, and a wait that never comes
// true fails in time, naming the last value and the page's console.
TEST_F(BrowserProcessTest, PhoneViewportScreenshotAndAFailedWaitThatSaysWhy) {
    BrowserProcess browser(scratch / "profile");
    DevToolsPage page(browser);
    page.SetPhoneViewport(844, 390);
    page.Navigate(PageUrl());
    EXPECT_EQ(page.Evaluate("[innerWidth, innerHeight, navigator.maxTouchPoints > 0]"),
              nlohmann::json::parse("[844, 390, true]"));
    const std::string png = page.Screenshot();
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The PNG header's width and height, big-endian, after the IHDR tag.
    const auto word = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(word(16), 844);
    EXPECT_EQ(word(20), 390);

    page.Evaluate(
        "window.count = 0; setInterval(() => console.log('tick ' + (++window.count)), 50)");
    EXPECT_EQ(page.WaitFor("window.count >= 3", 10s), true);
    try {
        page.WaitFor("window.count > 1000000 ? 'yes' : ''", 700ms);
        ADD_FAILURE() << "the wait came true";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("last value: \"\""));
        EXPECT_THAT(error.what(), HasSubstr("console.log: tick"));
    }
    // Only the last lines are kept.
    std::size_t lines = 0;
    for (const char c : page.ConsoleText()) lines += c == '\n' ? 1 : 0;
    EXPECT_LE(lines, DevToolsPage::ConsoleLinesKept);
}

// A browser the test leaves running goes with its helper processes when it is
// destroyed, and nothing else is signalled.
TEST_F(BrowserProcessTest, DestroyingTheBrowserEndsItsWholeProcessGroup) {
    pid_t group = 0;
    {
        BrowserProcess browser(scratch / "profile");
        DevToolsPage page(browser);
        page.Navigate(PageUrl());
        // The browser leads a group of its own, named by the profile on its command line.
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const pid_t pid = std::stoi(name);
            if (getpgid(pid) == pid &&
                testsupport::ReadBytes(entry.path() / "cmdline")
                        .find((scratch / "profile").string()) != std::string::npos)
                group = pid;
        }
        ASSERT_NE(group, 0);
        ASSERT_NE(group, getpgid(0));
        EXPECT_EQ(kill(-group, 0), 0);
    }
    EXPECT_EQ(kill(-group, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace browser_process_test
}  // namespace paigow::web::test
