#include <qv_base/json.hpp>

#include <string>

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
    EXPECT_EQ(invalid_type(Value("a\x01\"b"), "x").message, R"(invalid type: string "a\u{1}\"b", expected x)");
}

}  // namespace
