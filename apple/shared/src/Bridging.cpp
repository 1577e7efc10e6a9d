/*
 * Gives callers in other languages reference-counted strings and per-thread autorelease pools, and
 * turns raw UTF-8 input into C++ text. A string starts with one reference; releaseObject gives one
 * back, and the last one deletes the string. The pointers handed out by utf8Buffer and
 * sampleEmptyCString stay valid because a pool holds a reference, so they last until that pool is
 * popped or the thread ends. The pools form one thread-local stack, so a push and its pop must run
 * on the same thread.
 */
#include "qv_shared/Bridging.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include <qv_base/utf8.hpp>

struct QvString {
    std::atomic<std::int64_t> references{1};
    std::string bytes;
};

namespace qv_shared {
namespace {

QvString* retain(QvString* string) {
    // Relaxed order is enough, as the caller already holds a reference and nothing is read on the
    // strength of the new count.
    if (string) string->references.fetch_add(1, std::memory_order_relaxed);
    return string;
}

// Autorelease pools of one thread, innermost last. Objects autoreleased outside any pool wait in
// the outermost slot until the thread ends.
class PoolStack {
public:
    PoolStack() : pools_(1) {}
    ~PoolStack() {
        while (!pools_.empty()) drainTop();
    }
    void* push() {
        pools_.emplace_back();
        // The token is the index of the new pool: the first push makes two slots and returns 1.
        // Index 0 is the outermost slot, so a null token drains nothing in pop.
        return reinterpret_cast<void*>(pools_.size() - 1);
    }
    void pop(void* token) {
        const auto depth = reinterpret_cast<std::uintptr_t>(token);
        // Popping a pool drains every pool pushed after it as well.
        while (depth >= 1 && pools_.size() > depth) drainTop();
    }
    void add(QvString* string) { pools_.back().push_back(string); }

private:
    void drainTop() {
        std::vector<QvString*> objects = std::move(pools_.back());
        pools_.pop_back();
        for (QvString* object : objects) releaseObject(object);
    }

    std::vector<std::vector<QvString*>> pools_;
};

PoolStack& poolStack() {
    thread_local PoolStack stack;
    return stack;
}

QvString* autorelease(QvString* string) {
    if (string) poolStack().add(string);
    return string;
}

}  // namespace

std::optional<std::string> stringFromUTF8(const std::uint8_t* ptr, std::intptr_t len) {
    // Null is refused even with a count of 0; a real pointer with a count of 0 gives the empty
    // text.
    if (!ptr || len < 0) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(ptr), static_cast<std::size_t>(len));
    if (!qv_base::is_valid_utf8(text)) return std::nullopt;
    return text;
}

std::optional<std::string> stringFromUTF8Chars(const char* ptr, std::intptr_t len) {
    return stringFromUTF8(reinterpret_cast<const std::uint8_t*>(ptr), len);
}

std::optional<std::string> stringFromSlice(const QvSlice* slice) {
    if (!slice) return std::nullopt;
    return stringFromUTF8(slice->data, slice->length);
}

std::optional<std::string> stringFromCString(const char* cString) {
    if (!cString) return std::nullopt;
    std::string_view rest(cString);
    std::string text;
    text.reserve(rest.size());
    while (!rest.empty()) {
        const auto seq = qv_base::next_utf8_sequence(rest);
        text.append(seq.valid ? rest.substr(0, seq.length) : std::string_view("\xEF\xBF\xBD"));
        // Each round has to drop at least one byte or the loop would not end; a bad sequence goes
        // as a whole after its single replacement character.
        rest.remove_prefix(seq.length);
    }
    return text;
}

QvString* nsString(std::string_view from) {
    auto* string = new QvString;
    string->bytes.assign(from);
    return string;
}

std::string_view stringContents(const QvString* string) {
    return string ? std::string_view(string->bytes) : std::string_view();
}

std::optional<std::string> JSONEncoder::encode(const nlohmann::json& value) const {
    try {
        return value.dump();  // strict: a text that is not valid UTF-8 cannot be encoded
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

const QvEncoder& QvEncoder::shared() {
    // Initialised exactly once, also when threads race for the first use.
    static const QvEncoder instance;
    return instance;
}

}  // namespace qv_shared

using qv_shared::autorelease;
using qv_shared::poolStack;

extern "C" {

void releaseObject(QvString* object) {
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder. The
    // acquire-release order lets that thread see the other holders' writes before it deletes.
    if (object && object->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

QvUtf8Buffer utf8Buffer(QvString* string) {
    if (!string) return {nullptr, 0};
    // This extra reference belongs to the pool, so the bytes outlive a releaseObject by the
    // caller.
    autorelease(qv_shared::retain(string));
    return {string->bytes.c_str(), static_cast<std::intptr_t>(string->bytes.size())};
}

void* autoreleasePoolPush(void) { return poolStack().push(); }

void autoreleasePoolPop(void* pool) { poolStack().pop(pool); }

QvString* sampleNullText(void) { return nullptr; }

const char* sampleEmptyCString(void) {
    return autorelease(qv_shared::nsString(""))->bytes.c_str();
}

QvString* sampleEmptyString(void) { return qv_shared::nsString(""); }

QvString* sampleEmbeddedNulString(void) {
    static constexpr char kSample[] = "Foo\0Bar\0Zow";
    return qv_shared::nsString(std::string_view(kSample, sizeof kSample - 1));
}

int32_t sumInt32(const void* (*getNextItem)(void* state), void* state) {
    if (!getNextItem) return 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    qv_shared::CallbackIterator<std::intptr_t> items(getNextItem, state);
    std::int64_t sum = 0;
    while (const std::intptr_t* item = items.next()) {
        const std::int64_t value = std::clamp<std::int64_t>(*item, kMin, kMax);
        // Clamping both the item and the running total keeps the 64-bit sum from overflowing. It
        // also makes the order matter: INT32_MAX, 1, -1 gives INT32_MAX - 1.
        sum = std::clamp<std::int64_t>(sum + value, kMin, kMax);
    }
    return static_cast<std::int32_t>(sum);
}

}  // extern "C"
