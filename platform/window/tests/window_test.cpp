#include "qv_platform/main_queue.hpp"
#include "qv_platform/window.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
        const char* input;
        ModalResponse response;
    } cases[] = {{"2\n", 1001}, {"1\n", 1000}, {"x\n9\nContact Support\n", 1001}, {"", 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(answer(kAlert, c.input, true).first, c.response) << c.input;
    const auto [r, shown] = answer(kAlert, "1\n", true);
    EXPECT_NE(shown.find("(!) Title\nMessage\n  [1] Quit  [2] Contact Support\n"),
              std::string::npos)
        << shown;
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
