#include "qv_platform/window.hpp"

#include "qv_platform/main_queue.hpp"

#include <qv_base/control_characters.hpp>

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <mutex>

namespace qv_platform {
namespace {

// The columns of one character, judged as a UTF-8 terminal would whatever the process's own
// locale is; -1 for bytes that are not UTF-8 (a terminal shows one replacement column).
struct Utf8Columns {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));

    // Splits off the next character of `text`: its byte length and its columns.
    std::pair<std::size_t, std::size_t> next(std::string_view text) const {
        if (!utf8) {
            // Without the locale: one column per character, continuation bytes take none.
            std::size_t n = 1;
            while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
            return {n, 1};
        }
        const locale_t previous = uselocale(utf8);
        std::mbstate_t state{};
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, text.data(), text.size(), &state);
        int columns = 1;
        std::size_t length = 1;
        if (n != static_cast<std::size_t>(-1) && n != static_cast<std::size_t>(-2)) {
            length = n == 0 ? 1 : n;
            columns = wcwidth(wc);
            if (columns < 0) columns = wc < 0x20 ? 0 : 1;
        }
        uselocale(previous);
        return {length, static_cast<std::size_t>(columns)};
    }
};

const Utf8Columns& utf8Columns() {
    static const Utf8Columns* instance = new Utf8Columns;
    return *instance;
}

struct TerminalSize {
    std::size_t columns = 80;
    std::size_t rows = 24;
    bool operator==(const TerminalSize&) const = default;
};

TerminalSize terminalSize(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
        return {size.ws_col, size.ws_row};
    return {};
}

bool hasCursorControl(int fd) {
    if (isatty(fd) == 0) return false;
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal went away; nothing more to show
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Gives the rows below the window back to the whole terminal, cursor kept where it is.
constexpr std::string_view kResetScrollRegion = "\0337\033[r\0338";

// A run ended by a signal must not leave the user's terminal scrolling only below the window.
volatile sig_atomic_t regionTerminal = -1;

extern "C" void restoreTerminalAndDie(int sig) {
    if (regionTerminal >= 0) writeAll(regionTerminal, kResetScrollRegion);
    signal(sig, SIG_DFL);
    raise(sig);
}

void restoreTerminalOnSignals(int fd) {
    static std::once_flag once;
    regionTerminal = fd;
    std::call_once(once, [] {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction current {};
            // Signals that somebody handles or ignores stay theirs.
            if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = restoreTerminalAndDie;
            sigemptyset(&action.sa_mask);
            sigaction(sig, &action, nullptr);
        }
    });
}

// The window in the top rows of a terminal with cursor control. The rows below are a scroll
// region of their own, so whatever else writes to the terminal scrolls there and never moves
// the window; the window draws at fixed rows and puts the cursor back where it was.
class RegionScreen : public Screen {
public:
    explicit RegionScreen(int fd) : fd_(fd) {}

    void draw(const std::vector<std::string>& lines) override {
        std::fflush(stdout);  // whatever stdio holds for the terminal goes before the window
        const TerminalSize size = terminalSize(fd_);
        std::string out;
        if (!setUp_ || lines.size() != shown_.size()) {
            // A new window: the terminal's earlier contents scroll away above it.
            if (!setUp_) out.append(size.rows > 1 ? size.rows - 1 : 0, '\n');
            out += "\033[H\033[J";
            shown_.assign(lines.size(), std::string());
            setRegion(out, size, lines.size());
            drawRows(out, lines, size, true);
            out += cursorTo(lines.size() + 1);
            restoreTerminalOnSignals(fd_);
            setUp_ = true;
        } else {
            out += "\0337";
            // A resized terminal may have dropped the region and reflowed the rows: all again.
            const bool resized = size != size_;
            if (resized) setRegion(out, size, lines.size());
            drawRows(out, lines, size, resized);
            out += "\0338";
        }
        size_ = size;
        writeAll(fd_, out);
    }

    void release() override {
        if (!setUp_) return;
        std::fflush(stdout);
        writeAll(fd_, kResetScrollRegion);
        regionTerminal = -1;
        setUp_ = false;
    }

    std::size_t width() const override { return terminalSize(fd_).columns; }

private:
    static std::string cursorTo(std::size_t row) { return "\033[" + std::to_string(row) + ";1H"; }

    void setRegion(std::string& out, const TerminalSize& size, std::size_t windowRows) {
        // Too few rows for a region beneath the window: the terminal scrolls as a whole.
        if (size.rows > windowRows + 1)
            out += "\033[" + std::to_string(windowRows + 1) + ";" + std::to_string(size.rows) + "r";
        else
            out += "\033[r";
    }

    void drawRows(std::string& out, const std::vector<std::string>& lines, const TerminalSize& size,
                  bool all) {
        for (std::size_t i = 0; i < lines.size() && i < size.rows; ++i) {
            // One column stays free: a line that fills the last column wraps on some terminals.
            std::string line = clipToWidth(lines[i], size.columns > 1 ? size.columns - 1 : 1);
            if (!all && line == shown_[i]) continue;
            out += cursorTo(i + 1);
            out += "\033[2K";
            out += line;
            shown_[i] = std::move(line);
        }
    }

    int fd_;
    bool setUp_ = false;
    TerminalSize size_;
    std::vector<std::string> shown_;
};

// Plain lines for a terminal without cursor control, a file or a pipe: only lines that changed,
// so the title comes once and a record of the run stays readable.
class PlainScreen : public Screen {
public:
    explicit PlainScreen(int fd) : fd_(fd) {}

    void draw(const std::vector<std::string>& lines) override {
        std::fflush(stdout);
        if (last_.size() < lines.size()) last_.resize(lines.size());
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == last_[i] || lines[i].empty()) continue;
            out += lines[i];
            out += '\n';
            last_[i] = lines[i];
        }
        writeAll(fd_, out);
    }

    std::size_t width() const override {
        return isatty(fd_) != 0 ? terminalSize(fd_).columns : 80;
    }

    std::chrono::milliseconds redrawInterval() const override { return std::chrono::milliseconds(500); }

private:
    int fd_;
    std::vector<std::string> last_;
};

struct ScreenSlot {
    std::mutex mutex;
    std::shared_ptr<Screen> screen;
};

ScreenSlot& screenSlot() {
    static ScreenSlot* slot = new ScreenSlot;  // drawn on until the process ends
    return *slot;
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
    std::size_t columns = 0;
    while (!text.empty()) {
        const auto [length, width] = utf8Columns().next(text);
        columns += width;
        text.remove_prefix(length);
    }
    return columns;
}

std::string clipToWidth(std::string_view text, std::size_t columns) {
    std::size_t used = 0;
    std::size_t kept = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const auto [length, width] = utf8Columns().next(rest);
        if (used + width > columns) break;
        used += width;
        kept += length;
        rest.remove_prefix(length);
    }
    return std::string(text.substr(0, kept));
}

std::shared_ptr<Screen> makeTerminalScreen(int fd) {
    if (hasCursorControl(fd)) return std::make_shared<RegionScreen>(fd);
    return std::make_shared<PlainScreen>(fd);
}

Screen& currentScreen() {
    ScreenSlot& slot = screenSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.screen) slot.screen = makeTerminalScreen(STDOUT_FILENO);
    return *slot.screen;
}

void setScreen(std::shared_ptr<Screen> screen) {
    ScreenSlot& slot = screenSlot();
    std::lock_guard lock(slot.mutex);
    slot.screen = std::move(screen);
}

// ---------------------------------------------------------------------------------------

void Control::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    changed(true);
}

void Control::changed(bool urgent) {
    if (window_) window_->setNeedsDisplay(urgent);
}

void TextField::setStringValue(std::string text) {
    text_ = std::move(text);
    changed(true);
}

std::string TextField::renderLine(std::size_t) const { return text_; }

void ProgressIndicator::setDoubleValue(double value) {
    if (value_ == value) return;
    value_ = value;
    changed(false);
}

void ProgressIndicator::setMaxValue(double max) {
    max_ = max;
    changed(false);
}

void ProgressIndicator::setIndeterminate(bool indeterminate) {
    indeterminate_ = indeterminate;
    changed(true);
}

void ProgressIndicator::startAnimation(const void*) {
    animating_ = true;
    changed(true);
}

std::string ProgressIndicator::renderLine(std::size_t width) const {
    // "[", the cells, "] 100%" and one free column fit the width, however narrow.
    const std::size_t cells = width > 9 ? std::min<std::size_t>(width - 8, 50) : 1;
    std::string bar = "[";
    if (indeterminate_ || max_ <= 0.0) {
        // Nothing to measure: a bar that shows work without an amount.
        for (std::size_t i = 0; i < cells; ++i) bar += (i % 2 == 0) ? '=' : '-';
        return bar + "]";
    }
    double fraction = value_ / max_;
    fraction = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    const auto filled = static_cast<std::size_t>(fraction * static_cast<double>(cells));
    bar.append(filled, '#');
    bar.append(cells - filled, '.');
    const int percent = static_cast<int>(fraction * 100.0);
    char tail[8];
    std::snprintf(tail, sizeof tail, "] %3d%%", percent);
    return bar + tail;
}

// ---------------------------------------------------------------------------------------

void ViewController::loadViewIfNeeded() {
    if (loaded_) return;
    loaded_ = true;
    loadView();
    viewDidLoad();
}

Window::Window(std::string title) : title_(std::move(title)) {}

Window::~Window() {
    if (content_)
        for (const auto& control : content_->subviews()) control->window_ = nullptr;
    if (Application::shared().mainWindow() == this) Application::shared().setMainWindow(nullptr);
}

void Window::attach() {
    for (const auto& control : content_->subviews()) control->window_ = this;
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller) {
    if (content_)
        for (const auto& control : content_->subviews()) control->window_ = nullptr;
    content_ = std::move(controller);
    if (!content_) return;
    content_->loadViewIfNeeded();
    attach();
    setNeedsDisplay(true);
    if (visible_) {
        std::weak_ptr<ViewController> weak = content_;
        MainQueue::async([weak] {
            if (auto c = weak.lock()) c->viewDidAppear();
        });
    }
}

void Window::makeKeyAndOrderFront(const void*) {
    Application::shared().setMainWindow(this);
    if (visible_) return;
    visible_ = true;
    setNeedsDisplay(true);
    if (content_) {
        std::weak_ptr<ViewController> weak = content_;
        MainQueue::async([weak] {
            if (auto c = weak.lock()) c->viewDidAppear();
        });
    }
}

void Window::setNeedsDisplay(bool urgent) {
    if (!visible_) return;
    const auto now = std::chrono::steady_clock::now();
    Screen& screen = currentScreen();
    if (!urgent && now - lastDraw_ < screen.redrawInterval()) return;
    lastDraw_ = now;
    // A control character of a text would act on the terminal (and move the window) instead
    // of being shown.
    std::vector<std::string> lines{qv_base::escape_control_characters(title_)};
    if (content_)
        for (const auto& control : content_->subviews())
            lines.push_back(control->isHidden()
                                ? std::string()
                                : qv_base::escape_control_characters(control->renderLine(screen.width())));
    screen.draw(lines);
}

// ---------------------------------------------------------------------------------------

Application& Application::shared() {
    static Application* instance = new Application;  // lives until the process ends
    return *instance;
}

void Application::terminate(const void*) {
    terminating_ = true;
    MainQueue::stop(0);
}

void Application::resetForTesting() {
    mainWindow_ = nullptr;
    terminating_ = false;
}

void applicationMain(int, char**, std::shared_ptr<ApplicationDelegate> delegate,
                     std::shared_ptr<Window> mainWindow) {
    if (mainWindow) mainWindow->makeKeyAndOrderFront(nullptr);
    if (delegate) delegate->applicationDidFinishLaunching();
    const int status = MainQueue::run();
    currentScreen().release();
    std::fflush(nullptr);
    // Like the toolkit's termination: the process ends here, without unwinding the objects
    // that the download queue may still be using.
    std::exit(status);
}

}  // namespace qv_platform
