#include "qv_platform/main_queue.hpp"
#include "qv_platform/window.hpp"
#include "qv_platform_testing/terminal_model.hpp"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace qv_platform;

namespace {

// Runs the terminal alert with the given input and returns the response and what was shown.
std::pair<ModalResponse, std::string> answer(const AlertContent& alert, const std::string& input,
                                             bool interactive) {
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* shown = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&shown, &size);
    const ModalResponse r = presentAlertOnTerminal(alert, out, in ? in : stdin, interactive);
    std::fclose(out);
    if (in) std::fclose(in);
    std::string text(shown, size);
    std::free(shown);
    return {r, text};
}

const AlertContent kAlert{AlertStyle::Critical, "Title", "Message", {"Quit", "Contact Support"}};

struct RecordingScreen : Screen {
    void draw(const std::vector<std::string>& lines) override { frames.push_back(lines); }
    std::vector<std::vector<std::string>> frames;
};

// A pseudo-terminal of the given size; what is written to `terminal` shows on the model.
class PseudoTerminal {
public:
    PseudoTerminal(unsigned short columns, unsigned short rows) : model(columns, rows) {
        winsize size{};
        size.ws_col = columns;
        size.ws_row = rows;
        if (openpty(&controller_, &terminal, nullptr, nullptr, &size) == 0)
            fcntl(controller_, F_SETFL, O_NONBLOCK);
    }
    ~PseudoTerminal() {
        close(terminal);
        close(controller_);
    }
    void write(const std::string& text) const { ASSERT_EQ(::write(terminal, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    // Hands everything written so far to the model.
    const std::vector<std::string> screen() {
        char buffer[4096];
        for (ssize_t n; (n = read(controller_, buffer, sizeof buffer)) > 0;)
            model.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        return model.rows();
    }

    int terminal = -1;
    qv_platform_testing::TerminalModel model;

private:
    int controller_ = -1;
};

std::size_t count(const std::vector<std::string>& rows, const std::string& text) {
    return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), text));
}

struct Probe : ViewController {
    std::shared_ptr<TextField> label = std::make_shared<TextField>();
    std::shared_ptr<ProgressIndicator> bar = std::make_shared<ProgressIndicator>();
    int loads = 0, appearances = 0;
    void loadView() override {
        addSubview(label);
        addSubview(bar);
    }
    void viewDidLoad() override { ++loads; }
    void viewDidAppear() override { ++appearances; }
};

}  // namespace

TEST(TerminalAlert, InteractiveAnswersByNumberOrTitleAndEndOfInputChoosesTheFirst) {
    const struct {
        std::string input;
        ModalResponse response;
    } cases[] = {{"2\n", 1001}, {"1\n", 1000}, {"x\n9\nContact Support\n", 1001}, {"", 1000},
                 {"x", 1000}, {std::string(300, '2') + "\n2\n", 1001}};
    for (const auto& c : cases)
        EXPECT_EQ(answer(kAlert, c.input, true).first, c.response) << c.input;
    const auto [r, shown] = answer(kAlert, "1\n", true);
    EXPECT_EQ(shown, "\n(!) Title\nMessage\n  [1] Quit  [2] Contact Support\n> ");
}

TEST(TerminalAlert, AWrongAnswerShowsTheButtonsAndAsksAgain) {
    const auto [r, shown] = answer(kAlert, "yes\n\n2\n", true);
    EXPECT_EQ(r, 1001);
    const std::string choices = "  [1] Quit  [2] Contact Support\n> ";
    EXPECT_EQ(shown, "\n(!) Title\nMessage\n" + choices + choices + choices);
}

TEST(TerminalAlert, NonInteractiveRunsAnswerFromTheSetting) {
    unsetenv("QV_ALERT_BUTTON");
    EXPECT_EQ(answer(kAlert, "2\n", false).first, 1000);  // input is not read
    setenv("QV_ALERT_BUTTON", "2", 1);
    EXPECT_EQ(answer(kAlert, "", false).first, 1001);
    setenv("QV_ALERT_BUTTON", "7", 1);
    EXPECT_EQ(answer(kAlert, "", false).first, 1000);
    unsetenv("QV_ALERT_BUTTON");
}

TEST(Alert, ThePresenterSeesTheButtonsInOrderAndAnAlertWithoutButtonsGetsOne) {
    std::vector<AlertContent> seen;
    Alert::setPresenter([&](const AlertContent& a) {
        seen.push_back(a);
        return kAlertFirstButtonReturn + 1;
    });
    Alert alert;
    alert.messageText = "T";
    alert.alertStyle = AlertStyle::Critical;
    alert.addButton("A");
    alert.addButton("B");
    EXPECT_EQ(alert.runModal(), 1001);
    EXPECT_EQ(Alert().runModal(), 1001);
    Alert::setPresenter(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(seen[1].buttons, (std::vector<std::string>{"OK"}));
}

TEST(ProgressIndicator, FitsOneLineOfAnyWidthWithAColumnToSpare) {
    ProgressIndicator bar;
    bar.setMaxValue(10);
    bar.setDoubleValue(10);
    for (const std::size_t width : {10u, 12u, 20u, 40u, 57u, 58u, 100u}) {
        const std::string line = bar.renderLine(width);
        EXPECT_LE(displayWidth(line), width - 1) << width;
        EXPECT_TRUE(line.ends_with("] 100%")) << line;
    }
    EXPECT_EQ(bar.renderLine(200).size(), 57u);  // at most 50 cells
}

TEST(DisplayWidth, CountsColumnsNotBytesAndClipsWholeCharacters) {
    EXPECT_EQ(displayWidth("Downloading Quorvel…"), 20u);
    EXPECT_EQ(displayWidth("更多操作"), 8u);
    EXPECT_EQ(clipToWidth("Downloading Quorvel…", 20), "Downloading Quorvel…");
    EXPECT_EQ(clipToWidth("Downloading Quorvel…", 19), "Downloading Quorvel");
    EXPECT_EQ(clipToWidth("更多操作", 5), "更多");
}

TEST(TerminalScreen, KeepsTheWindowOnTopWhileOtherOutputScrollsBeneathIt) {
    setenv("TERM", "xterm", 1);
    PseudoTerminal pty(40, 10);
    pty.write("$ earlier shell output\n");
    auto screen = makeTerminalScreen(pty.terminal);
    EXPECT_EQ(screen->width(), 40u);
    screen->draw({"Quorvel Installer"});  // the window before its view is in place
    screen->draw({"Quorvel Installer", "Downloading Quorvel…", "[##........]"});
    // Records, prompts and answers of other writers, more than the rows below the window.
    for (int i = 0; i < 12; ++i) pty.write("record " + std::to_string(i) + "\n");
    pty.write("no line end");
    // The bar stands untouched even before the window is drawn again.
    auto rows = pty.screen();
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{"Quorvel Installer", "Downloading Quorvel…", "[##........]", "record 6"}));
    screen->draw({"Quorvel Installer", "Downloading Quorvel…", std::string(60, '#')});
    screen->draw({"Quorvel Installer", "Installing Quorvel…", std::string(60, '=')});
    rows = pty.screen();
    EXPECT_EQ(rows[0], "Quorvel Installer");
    EXPECT_EQ(rows[1], "Installing Quorvel…");
    EXPECT_EQ(rows[2], std::string(39, '='));  // cut to the width, not wrapped
    EXPECT_EQ(rows[3], "record 6");
    EXPECT_EQ(rows[9], "no line end");
    EXPECT_EQ(count(rows, "Quorvel Installer"), 1u);
    EXPECT_EQ(count(rows, "$ earlier shell output"), 0u);  // scrolled away above the window

    screen->release();
    pty.write("\n$ ");
    rows = pty.screen();
    EXPECT_EQ(pty.model.regionTop(), 0u);  // the whole terminal scrolls again
    EXPECT_EQ(pty.model.regionBottom(), 9u);
    EXPECT_EQ(rows[8], "no line end");
    EXPECT_EQ(rows[9], "$");
    unsetenv("TERM");
}

TEST(TerminalScreen, WritesPlainLinesWithoutCursorControl) {
    const auto plainOutput = [](int fd, const std::function<std::string()>& collect) {
        auto screen = makeTerminalScreen(fd);
        screen->draw({"Title"});
        screen->draw({"Title", "Downloading", ""});
        screen->draw({"Title", "Downloading", "[##..]"});
        screen->release();
        screen->draw({"Title", "Installing", "[##..]"});
        return collect();
    };
    const std::string expected = "Title\nDownloading\n[##..]\nInstalling\n";

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string piped = plainOutput(pipeEnds[1], [&] {
        close(pipeEnds[1]);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
        return text;
    });
    EXPECT_EQ(piped, expected);

    setenv("TERM", "dumb", 1);
    PseudoTerminal pty(30, 8);
    plainOutput(pty.terminal, [] { return std::string(); });
    const auto rows = pty.screen();
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{"Title", "Downloading", "[##..]", "Installing"}));
    unsetenv("TERM");
}

TEST(ProgressIndicator, RendersAmountOrWorkWithoutAnAmount) {
    ProgressIndicator bar;
    bar.setMaxValue(200);
    bar.setDoubleValue(50);
    EXPECT_EQ(bar.renderLine(28), "[#####...............]  25%");
    bar.setDoubleValue(400);  // past the maximum stays full
    EXPECT_EQ(bar.renderLine(28), "[####################] 100%");
    bar.setMaxValue(-1);  // unknown length
    bar.setDoubleValue(-1);
    EXPECT_EQ(bar.renderLine(28), "[=-=-=-=-=-=-=-=-=-=-]");
}

TEST(Window, LoadsTheViewOnceDrawsItsControlsAndQueuesTheAppearance) {
    MainQueue::reset();
    auto screen = std::make_shared<RecordingScreen>();
    setScreen(screen);
    {
        Window window("Title");
        auto probe = std::make_shared<Probe>();
        window.setContentViewController(probe);
        EXPECT_EQ(probe->loads, 1);
        EXPECT_TRUE(screen->frames.empty());  // not on screen yet
        window.makeKeyAndOrderFront(nullptr);
        EXPECT_EQ(Application::shared().mainWindow(), &window);
        EXPECT_EQ(probe->appearances, 0);
        MainQueue::runUntilIdle();
        EXPECT_EQ(probe->appearances, 1);

        probe->bar->setHidden(true);
        probe->label->setStringValue("Downloading");
        ASSERT_FALSE(screen->frames.empty());
        EXPECT_EQ(screen->frames.back(), (std::vector<std::string>{"Title", "Downloading", ""}));
        // Progress alone redraws at most a few times a second; a text change at once.
        const auto frames = screen->frames.size();
        probe->bar->setHidden(false);
        for (int i = 0; i < 50; ++i) probe->bar->setDoubleValue(i);
        EXPECT_LE(screen->frames.size(), frames + 2);
    }
    EXPECT_EQ(Application::shared().mainWindow(), nullptr);
    setScreen(nullptr);
}

TEST(Announcement, GoesToTheHook) {
    std::vector<Announcement> heard;
    setAnnouncementHook([&](const Announcement& a) { heard.push_back(a); });
    postAnnouncement({nullptr, "Installing", kAnnouncementPriorityHigh});
    setAnnouncementHook(nullptr);
    postAnnouncement({nullptr, "unheard", 1});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].text, "Installing");
    EXPECT_EQ(heard[0].priority, 90);
}

TEST(Window, ShowsControlCharactersOfItsTextsEscapedInTheWindowAndTheAlert) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"a\x1b[2Jb", "a\\u{1b}[2Jb"},            // ESC
        // The text of that escape stands for itself: an outside backslash is doubled.
        {"a\\u{1b}[2Jb", "a\\\\u{1b}[2Jb"},
        {"C:\\Temp\\", "C:\\\\Temp\\\\"},
        {"a\xC2\x9B" "2Jb", "a\\u{9b}2Jb"},       // U+009B, the one-character CSI
        {"a\xC2\x85\xC2\x9F" "b", "a\\u{85}\\u{9f}b"},
        {"a\nb\rc\x7f", "a\\nb\\rc\\u{7f}"},
        {"\xC2\xA0\xC2\xA9 Quorvel…", "\xC2\xA0\xC2\xA9 Quorvel…"},  // U+00A0 and up are no controls
        // The bidirectional embeddings, overrides and isolates: "x<U+202E>gpj.exe" reads "xexe.jpg".
        {"x\xE2\x80\xAEgpj.exe", "x\\u{202e}gpj.exe"},
        {"a\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9" "b", "a\\u{202a}\\u{2066}\\u{2069}b"},  // the ends of both ranges
        // The other bidirectional controls, ALM, LRM and RLM, and the separators some log viewers break lines on.
        {"a\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F" "b", "a\\u{61c}\\u{200e}\\u{200f}b"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\\u{2028}b\\u{2029}c"},
        // Their neighbours U+061B, U+061D, U+200D, U+2010, U+2027, U+202F, U+2065 and U+206A are none.
        {"\xD8\x9B\xD8\x9D\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xD8\x9B\xD8\x9D\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        // A second byte in 0x80-0x9F is a C1 control only after 0xC2: À, Ğ and the Cyrillic А.
        {"\xC3\x80 \xC4\x9E \xD0\x90", "\xC3\x80 \xC4\x9E \xD0\x90"},
        // Every payload bit of a lead byte counts: Ґ (U+0490) is no U+0090, U+A02A no U+202A.
        {"\xD2\x90 \xEA\x80\xAA", "\xD2\x90 \xEA\x80\xAA"},
        // Every byte of ill-formed UTF-8: a lone 0x9B is the 8-bit CSI.
        {"a\x9B" "2Jb", "a\\x9b2Jb"},
        {"a\xE2\x82" "b", "a\\xe2\\x82b"},  // "€" cut short
        {"a\xC0\x9B" "b", "a\\xc0\\x9bb"},  // overlong U+001B
        {"a\x85", "a\\x85"},                 // a lone continuation byte at the end
        // The characters that show nothing, between neighbours that stay as they are: U+200A, the
        // joiners U+200C and U+200D, U+205F, U+2065, U+FEFE, U+FF00, U+DFFFF and U+E0080.
        {"\xE2\x80\x8A\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D", "\xE2\x80\x8A\\u{200b}\xE2\x80\x8C\xE2\x80\x8D"},
        {"\xE2\x81\x9F\xE2\x81\xA0\xE2\x81\xA1\xE2\x81\xA4\xE2\x81\xA5", "\xE2\x81\x9F\\u{2060}\\u{2061}\\u{2064}\xE2\x81\xA5"},
        {"\xEF\xBB\xBE\xEF\xBB\xBF\xEF\xBC\x80", "\xEF\xBB\xBE\\u{feff}\xEF\xBC\x80"},
        {"\xF3\x9F\xBF\xBF\xF3\xA0\x80\x80\xF3\xA0\x81\xBF\xF3\xA0\x82\x80", "\xF3\x9F\xBF\xBF\\u{e0000}\\u{e007f}\xF3\xA0\x82\x80"},
    };
    MainQueue::reset();
    auto screen = std::make_shared<RecordingScreen>();
    setScreen(screen);
    {
        Window window("Title");
        auto probe = std::make_shared<Probe>();
        window.setContentViewController(probe);
        window.makeKeyAndOrderFront(nullptr);
        probe->bar->setHidden(true);
        for (const auto& c : cases) {
            probe->label->setStringValue(c.text);
            ASSERT_FALSE(screen->frames.empty());
            EXPECT_EQ(screen->frames.back()[1], c.shown) << c.shown;
            const AlertContent alert{AlertStyle::Critical, c.text, c.text, {c.text}};
            EXPECT_EQ(answer(alert, "1\n", true).second,
                      "\n(!) " + c.shown + "\n" + c.shown + "\n  [1] " + c.shown + "\n> ")
                << c.shown;
        }
    }
    setScreen(nullptr);
}
