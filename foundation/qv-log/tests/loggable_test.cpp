#include <qv_log/log.hpp>

#include <cerrno>
#include <cstdlib>

#include <qv_base/utf8.hpp>

#include "capture.hpp"

namespace {

using qv_log::to_log_string;
using qv_log::UnredactKind;
namespace seams = qv_log::seams;
namespace te = qv_log::time_error;

constexpr UnredactKind kAllKinds[] = {UnredactKind::Json,    UnredactKind::Toml,   UnredactKind::Clipboard,
                                      UnredactKind::Passkey, UnredactKind::Io,     UnredactKind::Stderr,
                                      UnredactKind::Url};

class Redaction : public ::testing::Test {
protected:
    void TearDown() override { seams::override_unredact(std::nullopt); }
};

// Which kinds a value of QV_UNREDACT_LOGS unredacts, as a string of kind initials.
std::string unredacted_by(std::optional<std::string> value) {
    seams::override_unredact(std::move(value));
    std::string got;
    for (auto kind : kAllKinds)
        if (qv_log::unredact_logs_for(kind)) got += qv_log::unredact_kind_name(kind).substr(0, 2);
    return got;
}

TEST_F(Redaction, SwitchSearchesForKindNamesAllOrExactlyOne) {
    const std::string every = "jstoclpaiostur";
    EXPECT_EQ(unredacted_by(std::nullopt), "");
    EXPECT_EQ(unredacted_by(""), "");
    EXPECT_EQ(unredacted_by("1"), every);
    EXPECT_EQ(unredacted_by("all"), every);
    EXPECT_EQ(unredacted_by("install"), every);  // a search, not a list
    EXPECT_EQ(unredacted_by("wallet"), every);
    for (const char* none : {"11", " 1", "ALL", "true", "0", "STDERR"}) EXPECT_EQ(unredacted_by(none), "") << none;
    EXPECT_EQ(unredacted_by("stderr,url"), "stur");
    EXPECT_EQ(unredacted_by("io,stderr"), "iost");
}

TEST(RedactionSwitch, EnvironmentIsReadOnlyOnce) {
    ::setenv("QV_UNREDACT_LOGS", "io", 1);
    bool first = qv_log::unredact_logs_for(UnredactKind::Io);
    ::setenv("QV_UNREDACT_LOGS", first ? "" : "io", 1);
    EXPECT_EQ(qv_log::unredact_logs_for(UnredactKind::Io), first);
    ::unsetenv("QV_UNREDACT_LOGS");
}

TEST_F(Redaction, IoErrorWithTextPayloadIsRedactedUnlessUnredactedForIo) {
    auto error = qv_log::IoError::custom(qv_log::IoErrorKind::Other, "secret \"path\"\n");
    seams::override_unredact(std::nullopt);
    EXPECT_EQ(to_log_string(error), R"(Io { kind: Other, inner: "<redacted>" })");
    seams::override_unredact("stderr");
    EXPECT_EQ(to_log_string(error), R"(Io { kind: Other, inner: "<redacted>" })");
    seams::override_unredact("io");
    EXPECT_EQ(to_log_string(error), R"(Io { kind: Other, inner: "secret \"path\"\n" })");
}

TEST_F(Redaction, OtherIoErrorsAreWrittenInFull) {
    EXPECT_EQ(to_log_string(qv_log::IoError::from_os(ENOENT)),
              R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
    EXPECT_EQ(to_log_string(qv_log::IoError::from_kind(qv_log::IoErrorKind::NotFound)), "Kind(NotFound)");
    EXPECT_EQ(to_log_string(qv_log::IoError::with_message(qv_log::IoErrorKind::InvalidData, "bad header")),
              R"(Error { kind: InvalidData, message: "bad header" })");
    auto exempt = qv_log::IoError::custom(qv_log::IoErrorKind::PermissionDenied,
                                          std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(to_log_string(exempt), R"(Custom { kind: PermissionDenied, error: "Permission denied" })");
    EXPECT_EQ(to_log_string(qv_log::IoErrorKind::NotFound), "NotFound");
}

TEST_F(Redaction, ControlCharactersAndIllFormedBytesOfAMessageAreEscaped) {
    const struct {
        std::string message, shown;
    } cases[] = {
        // ESC and its one-character form U+009B (CSI), DEL and NEL; U+00A0 is no control.
        {"a\x1b[2J\xC2\x9B" "2J\x7f\xC2\x85\xC2\xA0z", R"(a\u{1b}[2J\u{9b}2J\u{7f}\u{85})" "\xC2\xA0" "z"},
        // The text of an escape stands for itself: a backslash is doubled.
        {"a\\u{1b}[2Jb", R"(a\\u{1b}[2Jb)"},
        // The bidirectional embeddings, overrides and isolates: "x<U+202E>gpj.exe" reads "xexe.jpg".
        {"x\xE2\x80\xAEgpj.exe", R"(x\u{202e}gpj.exe)"},
        {"a\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9" "b", R"(a\u{202a}\u{2066}\u{2069}b)"},  // the ends of both ranges
        // The other bidirectional controls, ALM, LRM and RLM, and the separators some log viewers break lines on.
        {"a\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F" "b", R"(a\u{61c}\u{200e}\u{200f}b)"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", R"(a\u{2028}b\u{2029}c)"},
        // Their neighbours U+061B, U+061D, U+200D, U+2010, U+2027, U+202F, U+2065 and U+206A are none.
        {"\xD8\x9B\xD8\x9D\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xD8\x9B\xD8\x9D\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        // A second byte in 0x80-0x9F is a C1 control only after 0xC2: À, Ğ and the Cyrillic А.
        {"\xC3\x80 \xC4\x9E \xD0\x90", "\xC3\x80 \xC4\x9E \xD0\x90"},
        // Every payload bit of a lead byte counts: Ґ (U+0490) is no U+0090, U+A02A no U+202A.
        {"\xD2\x90 \xEA\x80\xAA", "\xD2\x90 \xEA\x80\xAA"},
        // Every byte of ill-formed UTF-8: a lone 0x9B is the 8-bit CSI.
        {"a\x9B" "2Jb", R"(a\x9b2Jb)"},
        {"a\xE2\x82" "b", R"(a\xe2\x82b)"},  // "€" cut short
        {"a\xC0\x9B" "b", R"(a\xc0\x9bb)"},  // overlong U+001B
        {"a\x85", R"(a\x85)"},                // a lone continuation byte at the end
        // The characters that show nothing, between neighbours that stay as they are: U+200A, the
        // joiners U+200C and U+200D, U+205F, U+2065, U+FEFE, U+FF00, U+DFFFF and U+E0080.
        {"\xE2\x80\x8A\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D", "\xE2\x80\x8A" R"(\u{200b})" "\xE2\x80\x8C\xE2\x80\x8D"},
        {"\xE2\x81\x9F\xE2\x81\xA0\xE2\x81\xA1\xE2\x81\xA4\xE2\x81\xA5", "\xE2\x81\x9F" R"(\u{2060}\u{2061}\u{2064})" "\xE2\x81\xA5"},
        {"\xEF\xBB\xBE\xEF\xBB\xBF\xEF\xBC\x80", "\xEF\xBB\xBE" R"(\u{feff})" "\xEF\xBC\x80"},
        {"\xF3\x9F\xBF\xBF\xF3\xA0\x80\x80\xF3\xA0\x81\xBF\xF3\xA0\x82\x80", "\xF3\x9F\xBF\xBF" R"(\u{e0000}\u{e007f})" "\xF3\xA0\x82\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_log_string(qv_log::IoError::with_message(qv_log::IoErrorKind::InvalidData, c.message)),
                  R"(Error { kind: InvalidData, message: ")" + c.shown + R"(" })")
            << c.shown;
}

TEST_F(Redaction, ChildStandardErrorIsRedactedUnlessUnredactedForStderr) {
    qv_log::StderrLogger output{1, "stdout is never shown", "bad\xff byte"};
    EXPECT_EQ(to_log_string(output), "<redacted stderr>");
    seams::override_unredact("stderr");
    EXPECT_EQ(to_log_string(output), "bad\xEF\xBF\xBD byte");
    EXPECT_EQ(to_log_string(qv_log::StderrLogger{0, "x", ""}), "");
}

TEST(LogForms, SmallValuesAndErrors) {
    using namespace std::chrono;
    EXPECT_EQ(to_log_string(std::filesystem::path("/tmp/a\xff\xe2\x82.log")), "/tmp/a\xEF\xBF\xBD\xEF\xBF\xBD.log");
    EXPECT_EQ(to_log_string(*qv_now::U53::try_from(9007199254740991u)), "9007199254740991");
    EXPECT_EQ(to_log_string(qv_log::ThreadId{7}), "ThreadId(7)");
    EXPECT_EQ(to_log_string(qv_log::SystemTimeError{milliseconds(1500)}), "SystemTimeError(1.5s)");
    EXPECT_EQ(to_log_string(qv_log::SystemTimeError{milliseconds(250)}), "SystemTimeError(250ms)");
    EXPECT_EQ(to_log_string(qv_log::SystemTimeError{nanoseconds(1500)}), "SystemTimeError(1.5\xC2\xB5s)");
    EXPECT_EQ(to_log_string(qv_log::SystemTimeError{nanoseconds(12)}), "SystemTimeError(12ns)");
    EXPECT_EQ(to_log_string(qv_log::Utf8Error{}), "Utf8Error");
    EXPECT_EQ(to_log_string(qv_log::IntErrorKind::PosOverflow), "PosOverflow");
    EXPECT_EQ(to_log_string(qv_log::IntConversionError{}), "out of range integral type conversion attempted");
    EXPECT_EQ(to_log_string(qv_log::SliceLengthError{}), "could not convert slice to array");
}

TEST(LogForms, DateTimeErrors) {
    struct Case {
        te::Error error;
        const char* form;
    };
    const Case cases[] = {
        {te::ConversionRange{}, "ConversionRange"},
        {te::ComponentRange{"hour must be in the range 0..=23"}, "ComponentRange(hour must be in the range 0..=23)"},
        {te::IndeterminateOffset{}, "IndeterminateOffset"},
        {te::Format{te::InsufficientTypeInformation{}}, "Format(Other)"},
        {te::Format{te::InvalidComponent{"hour"}}, "Format(InvalidComponent)"},
        {te::Format{qv_log::IoError::from_kind(qv_log::IoErrorKind::WriteZero)}, "Format(StdIo(Kind(WriteZero)))"},
        {te::ParseFromDescription{"bad day"}, "ParseFromDescription(bad day)"},
        {te::TryFromParsed{te::InsufficientInformation{}}, "TryFromParsed(InsufficientInformation)"},
        {te::TryFromParsed{te::ComponentRange{"m"}}, "TryFromParsed(ComponentRange(m))"},
        {te::InvalidFormatDescription{"unclosed ["}, "InvalidFormatDescription(unclosed [)"},
        {te::DifferentVariant{}, "DifferentVariant"},
        {te::InvalidVariant{}, "InvalidVariant"},
        {te::Other{}, "Other"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_log_string(c.error), c.form);
    // On their own, errors with a message write the message alone.
    EXPECT_EQ(to_log_string(te::ComponentRange{"hour"}), "hour");
    EXPECT_EQ(to_log_string(te::ParseFromDescription{"bad day"}), "bad day");
    EXPECT_EQ(to_log_string(te::InvalidFormatDescription{"x"}), "x");
    EXPECT_EQ(to_log_string(te::IndeterminateOffset{}), "IndeterminateOffset");
}

TEST(Utf8, ValidityAndLossyReplacement) {
    EXPECT_TRUE(qv_base::is_valid_utf8("plain ü 漢 \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xff", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"})
        EXPECT_FALSE(qv_base::is_valid_utf8(bad)) << bad;
}

TEST(SensitiveFilenameJson, OneFieldTuple) {
    auto read = [](const char* text) {
        return qv_base::json::read<qv_log::SensitiveFilename>(text, qv_log::SensitiveFilename::read);
    };
    EXPECT_EQ(read(R"("a.txt")")->name, "a.txt");
    EXPECT_EQ(read(R"(["a.txt"])")->name, "a.txt");
    auto wrong = read("{}");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, "invalid type: map, expected tuple struct SensitiveFilename");
    EXPECT_FALSE(read(R"(["a","b"])"));
    EXPECT_FALSE(read("[5]"));
}

class Errors : public qv_log_test::WithCapture {};

TEST_F(Errors, ErrorLoggerTargetsItsCallersPlace) {
    install(qv_log::LevelFilter::Warn);
    qv_log::ErrorLogger<qv_log::IoErrorKind>{qv_log::Level::Error, qv_log::IoErrorKind::NotFound, std::nullopt}.print(
        {"foundation/qv-log/src/lib", 661});
    qv_log::ErrorLogger<qv_log::IoErrorKind>{qv_log::Level::Error, qv_log::IoErrorKind::NotFound, "opening"}.print(
        {"a/b", 7});
    qv_log::ErrorLogger<qv_log::IoErrorKind>{qv_log::Level::Info, qv_log::IoErrorKind::NotFound, std::nullopt}.print(
        {"a/b", 8});
    // Without a place, the call's own: this file from the root of the source tree, and this line.
    const qv_log::ErrorLogger<qv_log::IoErrorKind> here{qv_log::Level::Error, qv_log::IoErrorKind::Other, std::nullopt};
    const auto line = __LINE__ + 1;
    here.print();
    ASSERT_EQ(records().size(), 3u);
    EXPECT_EQ(records()[2].target, "XQ:foundation/qv-log/tests/loggable_test:" + std::to_string(line));
    // Names outside the tree keep their folders; only the file's own extension goes.
    EXPECT_EQ(qv_log::source_path("/elsewhere/x.d/file"), "/elsewhere/x.d/file");
    EXPECT_EQ(qv_log::source_path("/elsewhere/.hidden"), "/elsewhere/.hidden");
    EXPECT_EQ(qv_log::source_path("gen/a.b.cpp"), "gen/a.b");
    EXPECT_EQ(records()[0].target, "XQ:foundation/qv-log/src/lib:661");
    EXPECT_EQ(records()[0].message, "NotFound");
    EXPECT_EQ(records()[0].module_path, "qv_log::private");
    EXPECT_EQ(records()[1].target, "XQ:a/b:7");
    EXPECT_EQ(records()[1].message, "opening: NotFound");
}

}  // namespace
