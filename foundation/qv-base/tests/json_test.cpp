#include <qv_base/json.hpp>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using qv_base::json::parse_strict;

TEST(StrictJson, ReadsOrdinaryDocuments) {
    auto v = parse_strict(R"({"a":[1,{"b":"x"}],"c":null})");
    ASSERT_TRUE(v) << v.error().message;
    EXPECT_EQ((*v)["a"][1]["b"], "x");
    EXPECT_TRUE((*v)["c"].is_null());
}

TEST(StrictJson, RefusesWhatTheConventionForbids) {
    const std::string cases[] = {
        R"({"a":1,"a":2})",            // duplicate key
        R"({"x":{"a":1,"a":1}})",       // duplicate key, nested
        R"({"a":1} x)",                 // trailing data
        R"({"a":1}{})",                 // a second document
        std::string("\"\xff\""),        // invalid UTF-8
        std::string("\"\xc3\x28\""),    // invalid UTF-8 continuation
        "",                             // nothing
        std::string(129, '[') + std::string(129, ']'),  // one level past the limit
        std::string("{\"a\":1}\0garbage", 15),         // a NUL does not end the text
        std::string("[1]\0", 4),                       // not even a lone one at the end
    };
    for (const auto& text : cases) {
        auto v = parse_strict(text);
        EXPECT_FALSE(v) << text;
        if (!v) {
            EXPECT_FALSE(v.error().message.empty());
        }
    }
    // The same key in two different objects is fine, and so is nesting right up to the limit.
    EXPECT_TRUE(parse_strict(R"([{"a":1},{"a":2}])"));
    EXPECT_TRUE(parse_strict(std::string(128, '[') + std::string(128, ']')));
}

TEST(StrictJson, DescribesFoundValues) {
    using qv_base::json::invalid_type;
    using qv_base::json::Value;
    EXPECT_EQ(invalid_type(Value("x"), "enum Level").message, R"(invalid type: string "x", expected enum Level)");
    EXPECT_EQ(invalid_type(Value(5), "struct SentryLog").message, "invalid type: integer `5`, expected struct SentryLog");
    EXPECT_EQ(invalid_type(Value::array(), "x").message, "invalid type: sequence, expected x");
    // A whole float keeps its point, so it cannot be taken for the integer of the line above.
    EXPECT_EQ(invalid_type(Value(5.0), "x").message, "invalid type: floating point `5.0`, expected x");
    // Quoted as a debug string: escapes are visible, not JSON's.
    EXPECT_EQ(invalid_type(Value("a\x01\"\\b"), "x").message, R"(invalid type: string "a\u{1}\"\\b", expected x)");
}

// Outside input can be megabytes long and errors get logged: an error quotes the first 64
// characters of an offending value, then "…" and the value's length in bytes.
TEST(StrictJson, ErrorsQuoteAtMost64CharactersOfAValue) {
    using namespace qv_base::json;
    const std::string huge(10 * 1024 * 1024, 'a');
    const std::string a64(64, 'a'), a63(63, 'a');
    const std::string e64 = [] {
        std::string s;
        for (int i = 0; i < 64; ++i) s += "\xC3\xA9";  // é
        return s;
    }();
    const std::string key(100, 'k');
    const std::string long_text(100000, 'a');  // what the JSON library must read through
    const auto message = [](const auto& result) { return result ? std::string("(read)") : result.error().message; };
    const struct {
        const char* what;
        std::string message;
        std::string expected;
    } cases[] = {
        {"a 10 MB string", invalid_type(Value(huge), "x").message,
         "invalid type: string \"" + a64 + "…\" (10485760 bytes), expected x"},
        {"64 characters are quoted whole", invalid_string(e64, "x").message,
         "invalid value: string \"" + e64 + "\", expected x"},
        {"65 characters, the 64th cut by a byte count", invalid_string(a63 + "€x", "x").message,
         "invalid value: string \"" + a63 + "€…\" (67 bytes), expected x"},
        {"bytes that are not UTF-8 count one each", invalid_string(std::string(100, '\xFF'), "x").message,
         [] {
             std::string q;
             for (int i = 0; i < 64; ++i) q += "\\xff";
             return "invalid value: string \"" + q + "…\" (100 bytes), expected x";
         }()},
        {"a long variant name", unknown_variant(huge, "`A`").message,
         "unknown variant \"" + a64 + "…\" (10485760 bytes), expected one of `A`"},
        {"a long key", unknown_field(key, "`type`").message,
         "unknown field \"" + std::string(64, 'k') + "…\" (100 bytes), expected one of `type`"},
        {"a long duplicate key", message(parse_strict("{\"" + key + "\":1,\"" + key + "\":2}")),
         "duplicate key `" + std::string(64, 'k') + "…` (100 bytes)"},
        {"the library's last token: a long string with a bad byte", message(parse_strict("[\"" + long_text + "\xFF\"]")),
         "; last read: '\"" + a63 + "…' (100002 bytes)"},
        {"the same through the one-string reading", message(string_of_text("\"" + long_text + "\xFF\"", "x")),
         "invalid JSON: [json.exception.parse_error.101]"},
        {"a number too large for any type", message(parse_strict(std::string(400, '9'))),
         "number overflow parsing '" + std::string(64, '9') + "…' (400 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(c.message, ::testing::HasSubstr(c.expected)) << c.what;
        EXPECT_LE(c.message.size(), 400u) << c.what;
    }
}

}  // namespace
