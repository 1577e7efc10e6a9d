#pragma once
// Bridging between native code and callers in other languages: texts from raw UTF-8 bytes,
// platform string objects, JSON through the process's one shared encoder, and iteration over
// items a foreign caller hands out through a C callback.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "qv_shared/bridging.h"

namespace qv_shared {

// None for a null pair or data pointer, a negative count, or bytes that are not valid UTF-8.
std::optional<std::string> stringFromSlice(const QvSlice* slice);
// None for a null pointer (even with count 0), a negative count, or invalid UTF-8.
std::optional<std::string> stringFromUTF8(const std::uint8_t* ptr, std::intptr_t len);
// The same contract, for callers that hold bytes as characters.
std::optional<std::string> stringFromUTF8Chars(const char* ptr, std::intptr_t len);
// None for a null pointer; ill-formed UTF-8 becomes U+FFFD replacement characters.
std::optional<std::string> stringFromCString(const char* cString);

QvString* nsString(std::string_view from);
std::string_view stringContents(const QvString* string);

// A JSON encoder with default settings: compact output, members in the value's own order.
class JSONEncoder {
public:
    // None when the value cannot be encoded (for example a text that is not valid UTF-8).
    std::optional<std::string> encode(const nlohmann::json& value) const;
};

struct QvEncoder {
    JSONEncoder jsonEncoder;

    // The process's one encoder, made on first use.
    static const QvEncoder& shared();
};

// The JSON text of a value, or the empty text when it cannot be encoded.
template <class T>
std::string jsonString(const T& value) {
    try {
        return QvEncoder::shared().jsonEncoder.encode(nlohmann::json(value)).value_or(std::string());
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

// The consuming form: takes the value over and destroys it once encoded.
struct Consuming {};
inline constexpr Consuming consuming{};

template <class T>
std::string jsonString(Consuming, T&& value) {
    const std::decay_t<T> taken(std::forward<T>(value));
    return jsonString(taken);
}

template <class T>
QvString* jsonNSString(const T& value) {
    return nsString(jsonString(value));
}

// RAII form of autoreleasePoolPush/autoreleasePoolPop.
class AutoreleasePool {
public:
    AutoreleasePool() : pool_(autoreleasePoolPush()) {}
    ~AutoreleasePool() { autoreleasePoolPop(pool_); }
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    void* pool_;
};

// Items of type T owned by a foreign caller, handed out one by one; nothing is copied or freed.
template <class T>
class CallbackIterator {
public:
    using GetNextItem = const void* (*)(void* state);

    CallbackIterator(GetNextItem getNextItem, void* state) : getNextItem_(getNextItem), state_(state) {}

    // The next item, or null at the end.
    const T* next() { return static_cast<const T*>(getNextItem_(state_)); }

private:
    GetNextItem getNextItem_;
    void* state_;
};

}  // namespace qv_shared
