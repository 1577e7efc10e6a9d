/*
 * Checks the text decoders, string objects, pools, shared JSON encoder and callback sum with fixed
 * inputs and exact results. The string tests also follow ownership: objects returned to the test
 * are released by hand, while borrowed pointers are read only as long as a pool holds them. Items
 * and nextItem stand in for a foreign caller that supplies numbers one at a time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "qv_shared/Bridging.hpp"

namespace {

using namespace qv_shared;

const std::uint8_t* u8(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

// Each row goes through all three decoders, which must agree, as two of them pass their input on
// to stringFromUTF8.
TEST(Bridging, ByteCountDecoders) {
    const struct {
        const char* name;
        const char* data;
        // Counts bytes, not letters: "Grüße" has five letters but 7 bytes, as ü and ß take two
        // each.
        std::intptr_t length;
        // The row with the embedded NUL gives its expected text a count of 3, since a conversion
        // from the bare literal would stop after "a".
        std::optional<std::string> expected;
    } cases[] = {
        {"text", "Grüße", 7, "Grüße"},
        {"empty range", "abc", 0, ""},
        {"null pointer", nullptr, 0, std::nullopt},
        {"negative count", "abc", -1, std::nullopt},
        {"invalid byte", "a\xFF", 2, std::nullopt},
        {"overlong", "\xC0\xAF", 2, std::nullopt},
        {"surrogate", "\xED\xA0\x80", 3, std::nullopt},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4, std::nullopt},
        {"cut sequence", "\xE2\x82", 2, std::nullopt},
        {"embedded NUL", "a\0b", 3, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringFromUTF8(u8(c.data), c.length), c.expected);
        EXPECT_EQ(stringFromUTF8Chars(c.data, c.length), c.expected);
        const QvSlice slice{u8(c.data), c.length};
        EXPECT_EQ(stringFromSlice(&slice), c.expected);
    }
    EXPECT_EQ(stringFromSlice(nullptr), std::nullopt);
}

TEST(Bridging, CStringsReplaceIllFormedSequences) {
    EXPECT_EQ(stringFromCString(nullptr), std::nullopt);
    EXPECT_EQ(stringFromCString(""), "");
    EXPECT_EQ(stringFromCString("Grüße"), "Grüße");
    EXPECT_EQ(stringFromCString("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    // A cut sequence is one replacement; the byte that cut it starts afresh.
    EXPECT_EQ(stringFromCString("\xE2\x82" "A"), "\xEF\xBF\xBD" "A");
    // Neither byte can begin a sequence, so each is replaced on its own.
    EXPECT_EQ(stringFromCString("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Bridging, StringObjectsAndPools) {
    QvString* sample = sampleEmbeddedNulString();
    {
        AutoreleasePool pool;
        const QvUtf8Buffer buffer = utf8Buffer(sample);
        // The count covers both inner NULs, 3 + 1 + 3 + 1 + 3 = 11, while strlen stops at the
        // first.
        EXPECT_EQ(buffer.length, 11);
        EXPECT_EQ(std::strlen(buffer.data), 3u);
        EXPECT_EQ(std::string(buffer.data, 11), std::string("Foo\0Bar\0Zow", 11));
        releaseObject(sample);  // the pool still holds a reference
        EXPECT_EQ(std::string(buffer.data, 3), "Foo");
    }
    EXPECT_EQ(sampleNullText(), nullptr);
    QvString* empty = sampleEmptyString();
    EXPECT_EQ(stringContents(empty), "");
    releaseObject(empty);
    {
        AutoreleasePool pool;
        const char* emptyC = sampleEmptyCString();
        ASSERT_NE(emptyC, nullptr);
        EXPECT_STREQ(emptyC, "");
    }
    // Outside any pool the reference waits for the end of the thread.
    std::thread([] { EXPECT_STREQ(sampleEmptyCString(), ""); }).join();
    QvString* text = nsString("x");
    EXPECT_EQ(stringContents(text), "x");
    releaseObject(text);
    releaseObject(nullptr);
}

TEST(Bridging, JsonThroughTheSharedEncoder) {
    EXPECT_EQ(jsonString(std::map<std::string, int>{{"a", 1}}), "{\"a\":1}");
    EXPECT_EQ(jsonString(std::vector<std::string>{"x", "y"}), "[\"x\",\"y\"]");
    // Text that cannot be encoded gives the empty string, not an exception.
    EXPECT_EQ(jsonString(std::string("bad \xFF text")), "");
    EXPECT_EQ(jsonString(consuming, std::vector<int>{1, 2}), "[1,2]");
    QvString* object = jsonNSString(std::map<std::string, std::string>{{"k", "v"}});
    EXPECT_EQ(stringContents(object), "{\"k\":\"v\"}");
    releaseObject(object);
    // Equal addresses show that both calls return the one shared instance.
    EXPECT_EQ(&QvEncoder::shared(), &QvEncoder::shared());
}

// The callback returns pointers into values, so the vector must not change while items are being
// read.
struct Items {
    std::vector<std::intptr_t> values;
    std::size_t next = 0;
};

const void* nextItem(void* state) {
    auto* items = static_cast<Items*>(state);
    // Null marks the end; the position moves on only when an item is returned.
    return items->next < items->values.size() ? &items->values[items->next++] : nullptr;
}

TEST(Bridging, SumOverCallbackItems) {
    Items three{{1, 2, 3}};
    EXPECT_EQ(sumInt32(nextItem, &three), 6);
    Items none;
    EXPECT_EQ(sumInt32(nextItem, &none), 0);
    Items negative{{-5, 2}};
    EXPECT_EQ(sumInt32(nextItem, &negative), -3);
    Items overflowing{{INT32_MAX, 1, -1}};
    // The total is held at INT32_MAX after the second item, then falls by one. A sum clamped only
    // at the end would give INT32_MAX.
    EXPECT_EQ(sumInt32(nextItem, &overflowing), INT32_MAX - 1);

    Items iterated{{7, 8}};
    CallbackIterator<std::intptr_t> it(nextItem, &iterated);
    EXPECT_EQ(*it.next(), 7);
    EXPECT_EQ(*it.next(), 8);
    EXPECT_EQ(it.next(), nullptr);
}

}  // namespace
