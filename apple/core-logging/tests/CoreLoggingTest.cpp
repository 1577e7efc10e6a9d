#include "QuorvelCoreLogging/CoreLogging.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

using namespace qv_core_logging;

TEST(CoreLogging, PlaceholdersTakeValuesInOrder) {
    EXPECT_EQ(formatMessage("moved %@ to %@ (%d)", {AssertLogSafe("a"), AssertLogSafe("b c"),
                                                    AssertLogSafe(std::int32_t{-3})}),
              "moved a to b c (-3)");
    EXPECT_EQ(formatMessage("100% done %@", {AssertLogSafe(true)}), "100% done true");
    EXPECT_EQ(formatMessage("%@ and %@", {AssertLogSafe(std::optional<std::string>{})}), "nil and (missing)");
}

TEST(CoreLogging, ControlCharactersOfValuesAreEscapedSoNoneReachesATerminalOrSplitsARecord) {
    const struct {
        std::string value, logged;
    } cases[] = {
        {"a\x1b[2Jb", "a\\u{1b}[2Jb"},                // ESC
        // The text of that escape stands for itself: an outside backslash is doubled.
        {"a\\u{1b}[2Jb", "a\\\\u{1b}[2Jb"},
        {"C:\\Temp\\", "C:\\\\Temp\\\\"},
        {"a\xC2\x9B" "2Jb", "a\\u{9b}2Jb"},           // U+009B, the one-character CSI
        {"a\xC2\x80\xC2\x9F" "b", "a\\u{80}\\u{9f}b"},  // the ends of the C1 range
        {"a\nb\tc\x7f", "a\\nb\\tc\\u{7f}"},
        {"\xC2\xA0\xC2\xA9 Quorvel…", "\xC2\xA0\xC2\xA9 Quorvel…"},  // U+00A0 and up are no controls
        // The bidirectional embeddings, overrides and isolates: "x<U+202E>gpj.exe" reads "xexe.jpg".
        {"x\xE2\x80\xAEgpj.exe", "x\\u{202e}gpj.exe"},
        {"a\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9" "b", "a\\u{202a}\\u{2066}\\u{2069}b"},  // the ends of both ranges
        // The other bidirectional controls, ALM, LRM and RLM, and the separators some log viewers break lines on.
        {"a\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F" "b", "a\\u{61c}\\u{200e}\\u{200f}b"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\\u{2028}b\\u{2029}c"},
        // Their neighbours U+061B, U+061D, U+200D, U+2010, U+2027, U+202F, U+2065 and U+206A are none.
        {"\xD8\x9B\xD8\x9D\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xD8\x9B\xD8\x9D\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        // A second byte in 0x80-0x9F is a C1 control only after 0xC2: À, Ğ and the Cyrillic А.
        {"\xC3\x80 \xC4\x9E \xD0\x90", "\xC3\x80 \xC4\x9E \xD0\x90"},
        // Every payload bit of a lead byte counts: Ґ (U+0490) is no U+0090, U+A02A no U+202A.
        {"\xD2\x90 \xEA\x80\xAA", "\xD2\x90 \xEA\x80\xAA"},
        // Every byte of ill-formed UTF-8: a lone 0x9B is the 8-bit CSI.
        {"a\x9B" "2Jb", "a\\x9b2Jb"},
        {"a\xE2\x82" "b", "a\\xe2\\x82b"},  // "€" cut short
        {"a\xC0\x9B" "b", "a\\xc0\\x9bb"},  // overlong U+001B
        {"a\x85", "a\\x85"},                 // a lone continuation byte at the end
        // The characters that show nothing, between neighbours that stay as they are: U+200A, the
        // joiners U+200C and U+200D, U+205F, U+2065, U+FEFE, U+FF00, U+DFFFF and U+E0080.
        {"\xE2\x80\x8A\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D", "\xE2\x80\x8A\\u{200b}\xE2\x80\x8C\xE2\x80\x8D"},
        {"\xE2\x81\x9F\xE2\x81\xA0\xE2\x81\xA1\xE2\x81\xA4\xE2\x81\xA5", "\xE2\x81\x9F\\u{2060}\\u{2061}\\u{2064}\xE2\x81\xA5"},
        {"\xEF\xBB\xBE\xEF\xBB\xBF\xEF\xBC\x80", "\xEF\xBB\xBE\\u{feff}\xEF\xBC\x80"},
        {"\xF3\x9F\xBF\xBF\xF3\xA0\x80\x80\xF3\xA0\x81\xBF\xF3\xA0\x82\x80", "\xF3\x9F\xBF\xBF\\u{e0000}\\u{e007f}\xF3\xA0\x82\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMessage("Removing %@.", {AssertLogSafe(c.value)}), "Removing " + c.logged + ".") << c.logged;
}

TEST(CoreLogging, TildeReplacesOnlyTheWholeHomePrefix) {
    ::setenv("HOME", "/home/ann/", 1);
    struct Case { const char* in; const char* out; } cases[] = {
        {"/home/ann/Applications/Quorvel.app", "~/Applications/Quorvel.app"},
        {"/home/ann", "~"},
        {"/home/ann2/x", "/home/ann2/x"},
        {"/tmp/home/ann/x", "/tmp/home/ann/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(replaceUserDirectoryWithTilde(c.in), c.out) << c.in;
    // The installer's home setting is the home folder when it is set.
    ::setenv("QV_HOME", "/sandbox/home", 1);
    EXPECT_EQ(replaceUserDirectoryWithTilde("/sandbox/home/Library"), "~/Library");
    EXPECT_EQ(replaceUserDirectoryWithTilde("/home/ann/x"), "/home/ann/x");
    ::unsetenv("QV_HOME");
}

TEST(CoreLogging, DomainAndCode) {
    EXPECT_EQ(domainCodeString(std::make_error_code(std::errc::permission_denied)), "generic 13");
    EXPECT_EQ(domainCodeString("NSCocoaErrorDomain", 4), "NSCocoaErrorDomain 4");
}

// A link at the log file's name is not followed, even to a file that would pass as a log file of
// this account's: the records go to standard error, the first saying why. The records are logged
// in a child (the process has one sink, opened once).
TEST(CoreLogging, ALinkAtTheLogFilesNameLeavesTheRecordsOnStandardErrorOnly) {
    namespace fs = std::filesystem;
    std::string made = (fs::temp_directory_path() / "qv-core-logging-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const fs::path dir = made;
    fs::create_directories(dir / "logs");
    fs::permissions(dir, fs::perms::owner_all);
    std::ofstream(dir / "mine").close();
    fs::create_symlink(dir / "mine", dir / "logs" / "QuorvelInstaller.log");
    EXPECT_EXIT(
        {
            setenv("QV_LOG_DIR", (dir / "logs").c_str(), 1);
            CoreLogInfo("a record of this run", "test");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "Cannot use the log file [^\n]*QuorvelInstaller.log \\(Too many levels of symbolic links\\); "
        "logging to standard error only.*a record of this run");
    std::ifstream in(dir / "mine");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
    fs::remove_all(dir);
}
