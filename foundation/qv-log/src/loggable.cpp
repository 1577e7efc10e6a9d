#include <qv_log/loggable.hpp>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

#include <qv_log/seams.hpp>

namespace qv_log {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The UTF-8 sequence at the start of `s` (not empty): whether it is well formed, and how many
// bytes it takes. An ill-formed one takes its maximal well-started prefix (at least one byte), so
// each gets one replacement character.
struct Sequence {
    bool valid;
    std::size_t length;
};

Sequence next_sequence(std::string_view s) noexcept {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = b(0);
    if (c < 0x80) return {true, 1};
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return {false, 1};
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= s.size()) return {false, i};
        unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
        if (b(i) < min || b(i) > max) return {false, i};
    }
    return {true, n};
}

// The cached value of QV_UNREDACT_LOGS: filled once, replaced only by the test seam.
struct UnredactCell {
    std::optional<std::string> value;
};
std::once_flag g_unredact_once;
std::atomic<const UnredactCell*> g_unredact{nullptr};
// Every cell ever published; a replaced one may still be read by another thread, so none is
// freed before the process ends.
std::mutex g_cells_mutex;
std::deque<UnredactCell> g_cells;

const UnredactCell* keep_cell(std::optional<std::string> value) {
    std::lock_guard lock(g_cells_mutex);
    return &g_cells.emplace_back(UnredactCell{std::move(value)});
}

const UnredactCell& unredact_cell() {
    std::call_once(g_unredact_once, [] {
        std::optional<std::string> value;
        if (const char* env = std::getenv("QV_UNREDACT_LOGS"); env && is_valid_utf8(env)) value = env;
        g_unredact.store(keep_cell(std::move(value)), std::memory_order_release);
    });
    return *g_unredact.load(std::memory_order_acquire);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        auto seq = next_sequence(bytes);
        if (!seq.valid) return false;
        bytes.remove_prefix(seq.length);
    }
    return true;
}

bool write_lossy_utf8(Formatter& out, std::string_view bytes) {
    std::size_t run = 0;  // start of the well-formed run not yet written
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto seq = next_sequence(bytes.substr(i));
        if (!seq.valid) {
            if (!out.write(bytes.substr(run, i - run)) || !out.write(kReplacement)) return false;
            run = i + seq.length;
        }
        i += seq.length;
    }
    return out.write(bytes.substr(run));
}

bool write_debug_string(Formatter& out, std::string_view text) {
    if (!out.write("\"")) return false;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        const char* escape = nullptr;
        char hex[8];
        switch (c) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\t': escape = "\\t"; break;
            case '\0': escape = "\\0"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    static constexpr char kDigits[] = "0123456789abcdef";
                    unsigned v = static_cast<unsigned char>(c);
                    hex[0] = '\\'; hex[1] = 'u'; hex[2] = '{';
                    std::size_t k = 3;
                    if (v >= 16) hex[k++] = kDigits[v >> 4];
                    hex[k++] = kDigits[v & 15];
                    hex[k++] = '}';
                    hex[k] = '\0';
                    escape = hex;
                }
        }
        if (escape) {
            if (!out.write(text.substr(run, i - run)) || !out.write(escape)) return false;
            run = i + 1;
        }
    }
    return out.write(text.substr(run)) && out.write("\"");
}

bool Loggable<std::filesystem::path>::format(Formatter& out, const std::filesystem::path& v) {
    return write_lossy_utf8(out, v.native());
}

std::string_view unredact_kind_name(UnredactKind kind) noexcept {
    switch (kind) {
        case UnredactKind::Json: return "json";
        case UnredactKind::Toml: return "toml";
        case UnredactKind::Clipboard: return "clipboard";
        case UnredactKind::Passkey: return "passkey";
        case UnredactKind::Io: return "io";
        case UnredactKind::Stderr: return "stderr";
        case UnredactKind::Url: return "url";
    }
    return {};
}

bool unredact_logs_for(UnredactKind kind) {
    const auto& value = unredact_cell().value;
    if (!value) return false;
    std::string_view t = *value;
    return t.find(unredact_kind_name(kind)) != std::string_view::npos || t.find("all") != std::string_view::npos ||
           t == "1";
}

void seams::override_unredact(std::optional<std::string> value) {
    unredact_cell();  // settle the once-only read first so it cannot overwrite the override
    g_unredact.store(keep_cell(std::move(value)), std::memory_order_release);
}

}  // namespace qv_log
