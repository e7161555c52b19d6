/*
 * Checks that credentials written to disk come back byte for byte, stay private to the file's
 * owner and survive failed saves and damaged files. The disk tests share a fixture that makes
 * stores over one path in a scratch directory, all logging to one capturing sink. A typical test
 * saves through one store, tampers with the file or its surroundings, then opens a second store to
 * see what really reached the disk. The in-memory store is held to the same contract for writes
 * that fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileCredentialStore.h"
#include "engine/Log.h"
#include "engine/MemoryCredentialStore.h"
#include "engine/ScratchDirectory.h"

namespace paigow::engine {
namespace {

using namespace std::string_literals;
using testsupport::ReadBytes;
using testsupport::ScratchDirectory;
using testsupport::WriteBytes;

// Distinctive enough that finding it in a log line means the stored value leaked.
constexpr const char* Secret = "s3cr3t-token-value";

mode_t Mode(const std::filesystem::path& path) {
    // Zeroed first, so a path that cannot be read yields mode 0 and fails the comparison with 0600
    // or 0700.
    struct stat info {};
    stat(path.c_str(), &info);
    // The mask drops the file-type bits, leaving just the permission bits to compare with an octal
    // literal.
    return info.st_mode & 0777;
}

ino_t Inode(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

class FileCredentialStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<FileCredentialStore> Open() {
        // Reads the path at the time of the call, so a test may point file elsewhere before
        // opening.
        return std::make_unique<FileCredentialStore>(file, log);
    }
    // No line of the log may carry the secret, whatever went wrong.
    void ExpectSecretNeverLogged() const {
        // Covers what the sink has captured so far, so call it after the last step that might log.
        for (const auto& line : sink->Lines()) {
            EXPECT_EQ(line.text.find(Secret), std::string::npos) << line.text;
        }
    }

    ScratchDirectory directory;
    // Built from directory, as log is from sink, so the declaration order of these members
    // matters.
    std::filesystem::path file = directory / "credentials";
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
    Log log{sink};
};

TEST_F(FileCredentialStoreTest, SecretsOfAnyBytesSurviveReopening) {
    // The s suffix on the entry with a NUL keeps its full length; a plain literal would end at the
    // NUL. Tabs, line breaks and backslashes matter because the stored format is made of lines
    // with tabs and escapes.
    const std::vector<std::pair<std::string, std::string>> secrets = {
        {"deviceID", "3f2a9c1e-77b0-4d1a-9e55-0c2b8f6a1d44"},
        {"APPLE_SIGN_ID_TOKEN", "eyJhbGciOi.JIUzI1NiJ9.sig\n\tmore"},
        {"empty", ""},
        {"nul and escapes", "a\0b\\x41\\\\\\"s},
        {"line breaks", "\r\n\n\r"},
        {"high bytes", "\xff\xfe\x80\x7f\x01"},
        {"key\twith\ntabs", "value"},
        {"long", std::string(70'000, 'q')},
    };
    {
        // The inner scope destroys this store before the next one opens, so the values checked
        // below come from the file and not from memory.
        auto store = Open();
        for (const auto& [key, value] : secrets) EXPECT_TRUE(store->Set(key, value)) << key;
        EXPECT_TRUE(store->Set("deviceID", "replaced"));
        EXPECT_TRUE(store->Set("gone", "x"));
        EXPECT_TRUE(store->Remove("gone"));
    }
    auto store = Open();
    for (const auto& [key, value] : secrets) {
        EXPECT_EQ(store->Get(key), key == "deviceID" ? "replaced" : value) << key;
    }
    EXPECT_EQ(store->Get("gone"), std::nullopt);
    // A clean round trip logs nothing at all, not even a warning.
    EXPECT_TRUE(sink->Lines().empty());
}

TEST_F(FileCredentialStoreTest, FileIsTheOwnersAlone) {
    // Neither profile nor keys exists yet, so the store must create both, each with mode 0700.
    file = directory / "profile" / "keys" / "credentials";
    ASSERT_TRUE(Open()->Set("deviceID", Secret));
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Mode(file.parent_path()), 0700u);
    EXPECT_EQ(Mode(file.parent_path().parent_path()), 0700u);

    // Loosened behind our back (a copy, a backup tool): tightened on opening.
    chmod(file.c_str(), 0644);
    auto store = Open();
    // Opening alone repairs the mode; nothing has been saved since the chmod.
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "0600"));
    EXPECT_EQ(store->Get("deviceID"), Secret);
    ExpectSecretNeverLogged();
}

TEST_F(FileCredentialStoreTest, ChangesReplaceTheFileWhole) {
    auto store = Open();
    ASSERT_TRUE(store->Set("deviceID", "first"));
    const std::string before = ReadBytes(file);
    const ino_t inodeBefore = Inode(file);

    ASSERT_TRUE(store->Set("deviceID", "second"));
    // A new file created while the old one still exists cannot share its inode number, so a
    // changed number proves the replacement.
    EXPECT_NE(Inode(file), inodeBefore) << "rewritten in place, not renamed over";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()), {}), 1)
        << "a temporary file was left behind";

    // A save that cannot complete leaves the last good file untouched.
    std::filesystem::create_directory(file.string() + ".tmp");
    // The directory now occupying the .tmp name blocks the temporary file, so the save fails
    // before credentials is touched.
    EXPECT_FALSE(store->Set("deviceID", Secret));
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "\"deviceID\""));
    EXPECT_EQ(store->Get("deviceID"), Secret) << "the change still holds for this run";
    std::filesystem::remove(file.string() + ".tmp");
    // A fresh store knows only the disk, which still holds the last value that was saved
    // successfully.
    EXPECT_EQ(Open()->Get("deviceID"), "second");
    ExpectSecretNeverLogged();
}

TEST_F(FileCredentialStoreTest, DamagedContentsAreSkippedOrSetAside) {
    ASSERT_TRUE(Open()->Set("deviceID", "kept"));
    // A line with a broken escape and one with no tab, among good ones.
    WriteBytes(file, ReadBytes(file) + "APPLE\\x4\t" + Secret + "\n" + Secret + "\n");
    auto store = Open();
    EXPECT_EQ(store->Get("deviceID"), "kept");
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "line 3"));
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "line 4"));

    // Here the file as a whole is not in the store's format, so it is moved aside with its bytes
    // intact instead of being skipped line by line.
    const std::string foreign = std::string("deviceID=") + Secret + "\n";
    WriteBytes(file, foreign);
    store = Open();
    EXPECT_EQ(store->Get("deviceID"), std::nullopt);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "setting it aside"));
    EXPECT_EQ(ReadBytes(file.string() + ".corrupt-1"), foreign);
    EXPECT_TRUE(store->Set("deviceID", "new"));
    EXPECT_EQ(Open()->Get("deviceID"), "new");

    // Something unreadable in the way is kept too, not saved over.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    store = Open();
    EXPECT_TRUE(store->Set("deviceID", "newer"));
    // The number goes up because .corrupt-1 is already taken, so the earlier casualty is not
    // overwritten.
    EXPECT_TRUE(std::filesystem::is_directory(file.string() + ".corrupt-2"));
    EXPECT_EQ(Open()->Get("deviceID"), "newer");
    ExpectSecretNeverLogged();
}

TEST(MemoryCredentialStoreTest, FailingWritesStillHoldForTheRun) {
    MemoryCredentialStore store;
    EXPECT_EQ(store.Get("deviceID"), std::nullopt);
    EXPECT_TRUE(store.Set("deviceID", ""));
    EXPECT_EQ(store.Get("deviceID"), "") << "an empty secret is not a missing one";
    store.SetFailWrites(true);
    // False reports the failed write, yet the new value is readable at once, and the failed Remove
    // below hides the key in the same way.
    EXPECT_FALSE(store.Set("deviceID", "abc"));
    EXPECT_EQ(store.Get("deviceID"), "abc");
    EXPECT_FALSE(store.Remove("deviceID"));
    EXPECT_EQ(store.Get("deviceID"), std::nullopt);
}

}  // namespace
}  // namespace paigow::engine
