#include "qv_platform/window.hpp"

#include "qv_platform/main_queue.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qv_platform {
namespace {

// The terminal as a screen. On a terminal the window is redrawn in place; into a file or pipe
// only lines that changed are written, so a log of the run stays readable.
class TerminalScreen : public Screen {
public:
    explicit TerminalScreen(std::FILE* out) : out_(out), tty_(isatty(fileno(out)) != 0) {}

    void draw(const std::vector<std::string>& lines) override {
        if (tty_) {
            std::string text;
            if (drawn_ > 0) {
                text += '\r';
                if (drawn_ > 1) text += "\033[" + std::to_string(drawn_ - 1) + "A";
            }
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i) text += '\n';
                text += "\033[2K";
                text += lines[i];
            }
            std::fputs(text.c_str(), out_);
            drawn_ = lines.size();
        } else {
            last_.resize(lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i] == last_[i] || lines[i].empty()) continue;
                std::fprintf(out_, "%s\n", lines[i].c_str());
                last_[i] = lines[i];
            }
        }
        std::fflush(out_);
    }

    void release() override {
        if (tty_ && drawn_ > 0) std::fputs("\n", out_);
        drawn_ = 0;
        last_.clear();
        std::fflush(out_);
    }

    std::size_t width() const override { return 80; }

private:
    std::FILE* out_;
    bool tty_;
    std::size_t drawn_ = 0;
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

bool outputIsTerminal() { return isatty(fileno(stdout)) != 0; }

}  // namespace

Screen& currentScreen() {
    ScreenSlot& slot = screenSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.screen) slot.screen = std::make_shared<TerminalScreen>(stdout);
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
    const std::size_t cells = width > 16 ? std::min<std::size_t>(width - 8, 50) : 8;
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
    const auto interval =
        outputIsTerminal() ? std::chrono::milliseconds(50) : std::chrono::milliseconds(500);
    if (!urgent && now - lastDraw_ < interval) return;
    lastDraw_ = now;
    Screen& screen = currentScreen();
    std::vector<std::string> lines{title_};
    if (content_)
        for (const auto& control : content_->subviews())
            lines.push_back(control->isHidden() ? std::string()
                                                : control->renderLine(screen.width()));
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
