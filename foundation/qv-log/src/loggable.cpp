/*
 * Writes text into log output in a form that stays readable, and decides which kinds of sensitive
 * content may be shown. The decision rests on an environment variable read at first use and
 * published through an atomic pointer, so later checks take no lock.
 */
#include <qv_log/loggable.hpp>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

#include <qv_base/control_characters.hpp>
#include <qv_base/utf8.hpp>
#include <qv_log/seams.hpp>

namespace qv_log {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The cached value of QV_UNREDACT_LOGS: filled once, replaced only by the test seam.
struct UnredactCell {
    std::optional<std::string> value;
};
std::once_flag g_unredact_once;
std::atomic<const UnredactCell*> g_unredact{nullptr};
// Every cell ever published; a replaced one may still be read by another thread, so none is
// freed before the process ends.
std::mutex g_cells_mutex;
// A deque keeps its elements in place when more are appended, so the published pointers stay
// valid.
std::deque<UnredactCell> g_cells;

const UnredactCell* keep_cell(std::optional<std::string> value) {
    std::lock_guard lock(g_cells_mutex);
    return &g_cells.emplace_back(UnredactCell{std::move(value)});
}

// Later changes to the environment have no effect. A value that isn't valid UTF-8 counts as unset.
// The release store pairs with the acquire load, so a reader sees a fully built cell.
const UnredactCell& unredact_cell() {
    std::call_once(g_unredact_once, [] {
        std::optional<std::string> value;
        if (const char* env = std::getenv("QV_UNREDACT_LOGS"); env && qv_base::is_valid_utf8(env)) value = env;
        g_unredact.store(keep_cell(std::move(value)), std::memory_order_release);
    });
    return *g_unredact.load(std::memory_order_acquire);
}

}  // namespace

// Writes well-formed stretches in one piece and puts a replacement character for each malformed
// sequence. For the bytes 'a', 0xFF, 'b' it writes "a", the replacement, then "b".
bool write_lossy_utf8(Formatter& out, std::string_view bytes) {
    std::size_t run = 0;  // start of the well-formed run not yet written
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto seq = qv_base::next_utf8_sequence(bytes.substr(i));
        if (!seq.valid) {
            if (!out.write(bytes.substr(run, i - run)) || !out.write(kReplacement)) return false;
            run = i + seq.length;
        }
        i += seq.length;
    }
    return out.write(bytes.substr(run));
}

// Adds surrounding quotes and escapes quotes and non-plain characters; stretches that need no
// escape are written whole. For a"b the writes are the opening quote, a, \", b and the closing
// quote.
bool write_debug_string(Formatter& out, std::string_view text) {
    if (!out.write("\"")) return false;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::string escape;
        const qv_base::TextCharacter character = qv_base::character_at(text.substr(i));
        if (character.kind != qv_base::TextCharacter::Kind::Plain) {
            qv_base::append_escape(escape, character);
        } else if (text[i] == '"') {
            escape = "\\\"";
        }
        if (!escape.empty()) {
            if (!out.write(text.substr(run, i - run)) || !out.write(escape)) return false;
            run = i + character.length;
        }
        i += character.length;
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

// Kind names are searched for anywhere in the value, so "json,io" enables both and the separator
// is free. "1" counts only as the entire value.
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
