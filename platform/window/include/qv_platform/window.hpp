#pragma once
// A one-window application on the terminal: a status line, a progress bar, modal alerts with
// buttons, and the application object with its main-queue event loop. Controls keep their
// state like the window toolkit they stand in for; the window draws them on the terminal.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv_platform {

class Window;

// A control of a window's view: it keeps its state and draws itself as one terminal line.
class Control {
public:
    virtual ~Control() = default;
    bool isHidden() const noexcept { return hidden_; }
    void setHidden(bool hidden);
    // The line that shows the control, for a terminal of the given width.
    virtual std::string renderLine(std::size_t width) const = 0;

protected:
    // Asks the window to draw again; `urgent` draws at once, otherwise at most a few times a
    // second (progress moves far more often than a terminal needs to show).
    void changed(bool urgent);

private:
    friend class Window;
    Window* window_ = nullptr;
    bool hidden_ = false;
};

class TextField : public Control {
public:
    const std::string& stringValue() const noexcept { return text_; }
    void setStringValue(std::string text);
    std::string renderLine(std::size_t width) const override;

private:
    std::string text_;
};

class ProgressIndicator : public Control {
public:
    double doubleValue() const noexcept { return value_; }
    void setDoubleValue(double value);
    double minValue() const noexcept { return 0.0; }
    double maxValue() const noexcept { return max_; }
    void setMaxValue(double max);
    bool isIndeterminate() const noexcept { return indeterminate_; }
    void setIndeterminate(bool indeterminate);
    bool isAnimating() const noexcept { return animating_; }
    void startAnimation(const void* sender);
    std::string renderLine(std::size_t width) const override;

private:
    double value_ = 0.0;
    double max_ = 100.0;
    bool indeterminate_ = false;
    bool animating_ = false;
};

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    virtual ~ViewController() = default;

    // Makes the view's controls (the stand-in for loading the view from its layout file) and
    // then calls viewDidLoad(); once.
    void loadViewIfNeeded();
    bool isViewLoaded() const noexcept { return loaded_; }
    virtual void viewDidLoad() {}
    virtual void viewDidAppear() {}

    // The controls of the view in drawing order.
    const std::vector<std::shared_ptr<Control>>& subviews() const noexcept { return subviews_; }

protected:
    virtual void loadView() {}
    void addSubview(std::shared_ptr<Control> control) { subviews_.push_back(std::move(control)); }

private:
    bool loaded_ = false;
    std::vector<std::shared_ptr<Control>> subviews_;
};

// Where windows draw: the terminal, or a test's replacement.
class Screen {
public:
    virtual ~Screen() = default;
    // The window's lines (title first, then one per visible control).
    virtual void draw(const std::vector<std::string>& lines) = 0;
    // The end of the run: gives the terminal back as it was, the window's last state left on
    // it and the cursor below everything written.
    virtual void release() {}
    virtual std::size_t width() const { return 80; }
    // How often progress alone may redraw.
    virtual std::chrono::milliseconds redrawInterval() const { return std::chrono::milliseconds(50); }
};

// The terminal on the descriptor as a screen. Where the terminal has cursor control the window
// keeps the top rows: its title written once, its other lines redrawn in place, everything else
// written to the terminal (alerts, answers, prompts of other programs) scrolling beneath it.
// Elsewhere (TERM unset or "dumb", a file or a pipe) it writes plain lines: the title once,
// then each line that changed.
std::shared_ptr<Screen> makeTerminalScreen(int fd);

// Columns that UTF-8 text takes on a terminal, and the text cut to at most that many columns.
std::size_t displayWidth(std::string_view text);
std::string clipToWidth(std::string_view text, std::size_t columns);

class Window {
public:
    explicit Window(std::string title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& title() const noexcept { return title_; }
    bool isVisible() const noexcept { return visible_; }

    // Loads the view controller's view; when the window is on screen the controller's
    // viewDidAppear() follows from the main queue, as after the next display pass.
    void setContentViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& contentViewController() const noexcept {
        return content_;
    }

    // Puts the window on screen and makes it the application's main window.
    void makeKeyAndOrderFront(const void* sender);

    // Draws the window now (urgent) or soon.
    void setNeedsDisplay(bool urgent);

private:
    void attach();
    std::string title_;
    bool visible_ = false;
    std::shared_ptr<ViewController> content_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// The screen that windows draw on; the terminal unless replaced.
Screen& currentScreen();
void setScreen(std::shared_ptr<Screen> screen);  // null restores the terminal

// ---------------------------------------------------------------------------------------
// Alerts

enum class AlertStyle { Warning, Informational, Critical };
using ModalResponse = long;
inline constexpr ModalResponse kAlertFirstButtonReturn = 1000;

struct AlertContent {
    AlertStyle style = AlertStyle::Warning;
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons;  // in the order added; "OK" when none were added
};

class Alert {
public:
    std::string messageText;
    std::string informativeText;
    AlertStyle alertStyle = AlertStyle::Warning;

    void addButton(std::string title) { buttons_.push_back(std::move(title)); }
    const std::vector<std::string>& buttons() const noexcept { return buttons_; }

    // Shows the alert and waits for an answer: kAlertFirstButtonReturn + the button's index.
    ModalResponse runModal();

    using Presenter = std::function<ModalResponse(const AlertContent&)>;
    // Replaces how alerts are answered (tests); an empty presenter restores the terminal one.
    static void setPresenter(Presenter presenter);

private:
    std::vector<std::string> buttons_;
};

// The terminal's alert: the texts and numbered buttons, answered on the terminal when standard
// input is one (an answer that is no button's number or title shows the buttons and asks
// again; the end of input chooses the first), otherwise from the setting QV_ALERT_BUTTON (the
// button's number, 1 for the first; the first button when unset or not a button's number).
ModalResponse presentAlertOnTerminal(const AlertContent& alert, std::FILE* out, std::FILE* in,
                                     bool interactive);

// ---------------------------------------------------------------------------------------
// Spoken announcements for assistive technology

struct Announcement {
    const Window* element = nullptr;  // the main window, or none
    std::string text;
    std::int64_t priority = 0;
};
inline constexpr std::int64_t kAnnouncementPriorityHigh = 90;

// Posts an announcement to the hook. The default hook does nothing more: the terminal already
// shows every text, and terminal screen readers speak what appears there.
void postAnnouncement(const Announcement& announcement);
void setAnnouncementHook(std::function<void(const Announcement&)> hook);

// ---------------------------------------------------------------------------------------
// The application

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching() {}
    virtual bool applicationSupportsSecureRestorableState() { return false; }
};

class Application {
public:
    static Application& shared();

    Window* mainWindow() const noexcept { return mainWindow_; }
    void setMainWindow(Window* window) noexcept { mainWindow_ = window; }

    // Ends the run: the event loop stops after the work item that is running now.
    void terminate(const void* sender);
    bool isTerminating() const noexcept { return terminating_; }

    // For tests that run several applications in one process.
    void resetForTesting();

private:
    Window* mainWindow_ = nullptr;
    bool terminating_ = false;
};

// Shows the main window, tells the delegate that launching has finished and runs the event
// loop until the application terminates; then ends the process with status 0.
[[noreturn]] void applicationMain(int argc, char** argv,
                                  std::shared_ptr<ApplicationDelegate> delegate,
                                  std::shared_ptr<Window> mainWindow);

}  // namespace qv_platform
