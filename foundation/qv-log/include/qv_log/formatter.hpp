#pragma once
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>

namespace qv_log {

// Where a log form is written. A write fails only when the destination fails.
class QV_API Formatter {
public:
    virtual ~Formatter() = default;
    virtual bool write(std::string_view text) = 0;

    template <std::integral Int>
    bool write_decimal(Int value) {
        char buffer[24];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return write(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
};

// Appends to a string it does not own; never fails.
class QV_API StringFormatter final : public Formatter {
public:
    explicit StringFormatter(std::string& out) : out_(out) {}
    bool write(std::string_view text) override {
        out_.append(text);
        return true;
    }

private:
    std::string& out_;
};

}  // namespace qv_log
