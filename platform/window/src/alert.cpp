#include "qv_platform/window.hpp"

#include <qv_base/control_characters.hpp>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace qv_platform {
namespace {

struct Hooks {
    std::mutex mutex;
    Alert::Presenter presenter;
    std::function<void(const Announcement&)> announcement;
};

Hooks& hooks() {
    static Hooks* instance = new Hooks;
    return *instance;
}

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// The button's index for an answer: its number (1 for the first) or its title; none otherwise.
std::optional<std::size_t> buttonForAnswer(const std::string& answer,
                                           const std::vector<std::string>& buttons) {
    if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '9') {
        const std::size_t n = static_cast<std::size_t>(answer[0] - '1');
        if (n < buttons.size()) return n;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (answer == buttons[i]) return i;
    return std::nullopt;
}

// One line of input without its line end; none at the end of input. A line longer than the
// buffer is read whole, so it is one answer.
std::optional<std::string> readLine(std::FILE* in) {
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') return line;
        line += static_cast<char>(c);
    }
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace

ModalResponse presentAlertOnTerminal(const AlertContent& alert, std::FILE* out, std::FILE* in,
                                     bool interactive) {
    using qv_base::escape_control_characters;
    const std::vector<std::string> buttons =
        alert.buttons.empty() ? std::vector<std::string>{"OK"} : alert.buttons;
    std::string choices;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        choices += "  [" + std::to_string(i + 1) + "] " + escape_control_characters(buttons[i]);
    choices += "\n";
    std::string text = "\n";
    text += alert.style == AlertStyle::Critical ? "(!) " : "";
    text += escape_control_characters(alert.messageText) + "\n";
    if (!alert.informativeText.empty()) text += escape_control_characters(alert.informativeText) + "\n";
    text += choices;
    std::fputs(text.c_str(), out);

    std::size_t chosen = 0;
    if (interactive) {
        for (bool first = true;; first = false) {
            if (!first) std::fputs(choices.c_str(), out);
            std::fputs("> ", out);
            std::fflush(out);
            const auto line = readLine(in);
            if (!line) break;  // end of input: the first button
            if (const auto b = buttonForAnswer(trim(*line), buttons)) {
                chosen = *b;
                break;
            }
        }
    } else {
        if (const char* setting = std::getenv("QV_ALERT_BUTTON"))
            chosen = buttonForAnswer(trim(setting), buttons).value_or(0);
        std::fprintf(out, "> %s\n", escape_control_characters(buttons[chosen]).c_str());
    }
    std::fflush(out);
    return kAlertFirstButtonReturn + static_cast<ModalResponse>(chosen);
}

ModalResponse Alert::runModal() {
    AlertContent content{alertStyle, messageText, informativeText, buttons_};
    if (content.buttons.empty()) content.buttons.push_back("OK");
    Presenter presenter;
    {
        std::lock_guard lock(hooks().mutex);
        presenter = hooks().presenter;
    }
    if (presenter) return presenter(content);
    // The window shows its last state above the alert, which writes beneath it.
    if (Window* window = Application::shared().mainWindow()) window->setNeedsDisplay(true);
    return presentAlertOnTerminal(content, stdout, stdin, isatty(fileno(stdin)) != 0);
}

void Alert::setPresenter(Presenter presenter) {
    std::lock_guard lock(hooks().mutex);
    hooks().presenter = std::move(presenter);
}

void postAnnouncement(const Announcement& announcement) {
    std::function<void(const Announcement&)> hook;
    {
        std::lock_guard lock(hooks().mutex);
        hook = hooks().announcement;
    }
    if (hook) hook(announcement);
}

void setAnnouncementHook(std::function<void(const Announcement&)> hook) {
    std::lock_guard lock(hooks().mutex);
    hooks().announcement = std::move(hook);
}

}  // namespace qv_platform
