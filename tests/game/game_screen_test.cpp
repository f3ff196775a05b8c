/*
 * Drives the game screen through the shared headless display. Each test builds a two-seat wrapper
 * and opens a ScreenApp, whose Init creates the screen with NewGame. The app passes callbacks that
 * write feelings, buffer and exit events to a log before forwarding them to the player. Helpers
 * click a widget at the centre of its own layout, compose a negotiation order by tapping nodes,
 * and play one whole step, which the screen is then told of. Because the display outlives each
 * test, open releases any press left over before the first frame.
 */
#include "game/game_screen.h"

#include <gtest/gtest.h>

#include "corewrapper/selfplay.h"
#include "game/panels.h"
#include "test_display.h"
#include "vindle/anchor.h"
#include "vindle/game.h"
#include "vindlew/gray.h"

namespace zarvok::game {
namespace {

using corewrapper::PlayerFeelings;
using corewrapper::PlayerState;
using corewrapper::Wrapper;

// Seat 0 is the user, seat 1 a computer player.
std::shared_ptr<Wrapper> TwoSeats(corewrapper::TimeMode clock = corewrapper::TimeMode::Inf, int64_t seconds = 0) {
    // The clock mode and seconds are forwarded unchanged so the clock test can vary them; the
    // default Inf with 0 seconds leaves the clock hidden.
    return corewrapper::newWrapper(corewrapper::GameMode::CityLess, 0, 21, {"You", "Bot"}, {1500, 1500}, {0, 1},
                                   clock, seconds, 0);
}

// Controller that builds the screen on Init and keeps the callbacks' events in log, in call order,
// so tests can compare whole sequences.
class ScreenApp : public vindle::ControllerInterface {
public:
    ScreenApp(std::shared_ptr<Wrapper> w, std::optional<int> you) : wrapper(std::move(w)), you(you) {}
    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override {
        // Each callback both logs and forwards to the player, so the wrapper ends up in the state
        // the screen asked for; the two trailing flags are passed as they stand.
        auto [g, root] = NewGame(
            testing::Res(), vc, wrapper, you,
            [this](corewrapper::Player& p, PlayerFeelings f) {
                // Entries read "feelings " plus the feelings' text, e.g. "feelings Draw", which
                // the menu test compares word for word.
                log.push_back("feelings " + corewrapper::String(f));
                (void)p.SetFeelings(f);
            },
            [this](corewrapper::Player& p, const std::string& text) {
                // The NextIs test checks only the "buffer " prefix of this entry, not the order
                // text after it.
                log.push_back("buffer " + text);
                (void)p.SetBuffer(text);
            },
            [this] { log.push_back("exit"); }, false, true);
        // The Game is kept so tests can reach its widgets and Shared data; only the root goes to
        // the loop.
        screen = g;
        return root;
    }
    std::shared_ptr<vindle::Root> Update() override {
        screen->GuiUpdate();
        return nullptr;
    }

    std::shared_ptr<Wrapper> wrapper;
    std::optional<int> you;
    std::shared_ptr<Game> screen;
    std::vector<std::string> log;
};

class GameScreen : public ::testing::Test {
protected:
    // Every layout number in these tests derives from 1280 x 720.
    static constexpr int W = 1280, H = 720;

    // The display is resized before the loop is built, so the first layout already sees W x H; you
    // is seat 0 by default and nullopt for a replay.
    void open(std::shared_ptr<Wrapper> w, std::optional<int> you = 0) {
        display.Resize(W, H);
        display.ReleaseMouse();  // a press left open by an earlier test ends here
        app = std::make_unique<ScreenApp>(std::move(w), you);
        loop = std::make_unique<vindle::Game>(*app, nullptr);
        // One frame runs Init, so g() and its widgets exist before any test reads them.
        frame();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) display.Frame(*loop);
    }
    Game& g() { return *app->screen; }
    Shared& data() { return *g().Data(); }
    Wrapper& wrapper() { return *app->wrapper; }

    // Where a leaf of the root lies, from its own geometry.
    static std::pair<int, int> centre(const vindle::Opt& o) {
        const auto [x, y] = vindle::anchoredXY(o.X, o.Y, o.Anchor, o.Width, o.Height);
        return {x + o.Width / 2, y + o.Height / 2};
    }
    // Press, one frame so the press is seen, then release and two frames: one handles the release,
    // the next lays out what it changed.
    void click(std::pair<int, int> at) {
        display.MoveMouse(at.first, at.second);
        display.PressMouse();
        frame();
        display.ReleaseMouse();
        frame(2);
    }
    // The user proposes start nodes until the proposal is complete.
    void composeNegotiation() {
        // The board view behind the map; taps go straight to it, not through the pointer.
        CoreInterface& b = *data().coreDriver;
        const int n = static_cast<int>(b.GetNodesAsVecF().size());
        // Tapping nodes in id order; a node too close to the ones chosen is
        // ignored by the board. Start again from the next node if stuck.
        for (int first = 0; first < n && !b.GetMoveBuffer(0).second; ++first) {
            // Clears what the previous start node left behind, so each pass proposes only from
            // first onwards.
            b.ResetMoveBuffer();
            for (int nid = first; nid < n && !b.GetMoveBuffer(0).second; ++nid) b.Tap(0, nid);
        }
        // Fails the test if no starting node ever yields a complete proposal.
        ASSERT_TRUE(b.GetMoveBuffer(0).second);
    }
    // One whole step: the user's order (as "Next" hands it over), the
    // computer's, the step, and the screen told of the new state.
    void playStep() {
        // A history of one board state means the game is still in negotiation; later steps hand
        // over whatever buffer is there, such as the empty plan.
        if (data().coreDriver->HistoryBoardStates() == 1) composeNegotiation();
        const auto [text, ok] = data().coreDriver->GetMoveBuffer(0);
        ASSERT_TRUE(ok);
        // Sets the player's buffer directly, the same hand-over that clicking Next performs
        // through the buffer callback.
        ASSERT_TRUE(wrapper().PlayerAt(0).SetBuffer(text));
        // PlayComputerSteps returns how many steps were played; exactly one is required.
        ASSERT_EQ(corewrapper::PlayComputerSteps(wrapper(), 1), 1);
        // The screen is not told of the new state on its own; NewStateDetected and a frame let the
        // view follow it.
        g().NewStateDetected();
        frame();
    }

    platform::Headless& display = testing::Display();
    std::unique_ptr<ScreenApp> app;
    std::unique_ptr<vindle::Game> loop;
};

TEST_F(GameScreen, WidgetsTakeTheirPlacesAroundTheMap) {
    open(TwoSeats());
    // 0.1 W = 128 and 0.08 H = 57.6, so s = 57; 1.2 x 57 = 68.4, so b = 68.
    const int s = 57, b = 68;  // min(0.1 W, 0.08 H) and 1.2 s, truncated
    struct Case {
        const char* what;
        vindle::Opt o;
        int x, y, w, h;
        vindle::Anchor a;
        int border;
    } cases[] = {
        {"next", g().nextButton->Layout(W, H), W - 1, H - 1, 2 * b, b, vindle::RB, 2},
        {"time", g().time->Layout(W, H), W - 1, H - b - 1, 2 * b, b, vindle::RB, 0},
        {"back", g().backwards->Layout(W, H), 0, H - 1, s, s, vindle::LB, 2},
        {"forward", g().forwards->Layout(W, H), s - 2, H - 1, s, s, vindle::LB, 2},
        {"menu button", g().openMenu->Layout(W, H), 0, 0, s, s, vindle::LT, 0},
        {"help", g().tutorialHoldButton->Layout(W, H), s, 0, s, s, vindle::LT, 0},
    };
    // The widget's name is streamed into each failure. Forward's X of s - 2 puts its left edge two
    // pixels inside the back button.
    for (const Case& c : cases) {
        EXPECT_EQ(c.o.X, c.x) << c.what;
        EXPECT_EQ(c.o.Y, c.y) << c.what;
        EXPECT_EQ(c.o.Width, c.w) << c.what;
        EXPECT_EQ(c.o.Height, c.h) << c.what;
        EXPECT_EQ(c.o.Anchor, c.a) << c.what;
        EXPECT_EQ(c.o.Border, c.border) << c.what;
    }
    // The menu: 0.6 of the width, at most 0.6 of the height, 1.3 times as high as wide.
    const vindle::Opt menu = g().menuLayout->LastOpt();
    EXPECT_FALSE(menu.Visible);
    // The height bound wins: 0.6 x 720 / 1.3 = 332 wide, and 332.3 x 1.3 gives 432 high. Width 0.6
    // x 1280 = 768 would need 998 pixels of height.
    EXPECT_EQ(menu.Width, static_cast<int>(0.6 * H / 1.3));
    EXPECT_EQ(menu.Height, static_cast<int>(0.6 * H / 1.3 * 1.3));
    // The zoom buttons are pictures in the top right corner.
    int drawn = 0;
    // Scans the row y = 28 across the rightmost 114 pixels; more than 14 non-white pixels means
    // something was drawn there.
    for (int x = W - 2 * s; x < W; ++x) drawn += display.Pixel(x, s / 2) != platform::White;
    EXPECT_GT(drawn, s / 4);
    // With an Inf clock the text stays "ti:me", as the clock test shows.
    EXPECT_EQ(g().time->Content, "ti:me");
}

TEST_F(GameScreen, NextIsActiveOnlyForACompleteOrderOfAPlayingUserOnTheLatestState) {
    open(TwoSeats());
    EXPECT_FALSE(g().nextButton->Activated());  // nothing proposed yet
    composeNegotiation();
    frame();
    EXPECT_TRUE(g().nextButton->Activated());
    // Next hands the composed order over: exactly one log entry, a buffer one.
    click(centre(g().nextButton->Layout(W, H)));
    ASSERT_EQ(app->log.size(), 1u);
    EXPECT_EQ(app->log[0].rfind("buffer ", 0), 0u);
    EXPECT_FALSE(g().nextButton->Activated());  // ready now

    // The computer's order completes the step, so the game leaves negotiation.
    ASSERT_EQ(corewrapper::PlayComputerSteps(wrapper(), 1), 1);
    g().NewStateDetected();
    frame();
    // The movement phase: the empty plan is a valid order.
    EXPECT_TRUE(g().nextButton->Activated());
    click(centre(g().backwards->Layout(W, H)));
    // Positions count half steps: even values are states (2 k is state k), odd ones the step
    // between. Here 1 is the step from state 0 to 1.
    EXPECT_EQ(data().currState, 1);
    EXPECT_FALSE(g().nextButton->Activated());  // an older state is shown
}

TEST_F(GameScreen, TheViewFollowsNewStatesOnlyFromTheLatestOne) {
    open(TwoSeats());
    // With a single state there is nowhere to go in either direction.
    EXPECT_FALSE(g().backwards->Activated());
    EXPECT_FALSE(g().forwards->Activated());
    playStep();
    EXPECT_EQ(data().currState, 2);  // followed to state 1
    EXPECT_TRUE(g().backwards->Activated());
    EXPECT_FALSE(g().forwards->Activated());

    click(centre(g().backwards->Layout(W, H)));
    EXPECT_EQ(data().currState, 1);  // the step from state 0 to 1
    playStep();
    EXPECT_EQ(data().currState, 1);  // one step back: stays
    EXPECT_TRUE(g().forwards->Activated());
    // Three half steps forward from 1 reach 4, the latest position after two steps (2 x 3 - 2).
    for (int i = 0; i < 3; ++i) click(centre(g().forwards->Layout(W, H)));
    EXPECT_EQ(data().currState, 4);
    EXPECT_FALSE(g().forwards->Activated());

    // The arrow keys step as the arrows do, and stop at the ends.
    display.PressKey(platform::Key::Left);
    frame();
    EXPECT_EQ(data().currState, 3);
    // Two presses before one frame still end at 4, so the view does not pass the latest position.
    display.PressKey(platform::Key::Right);
    display.PressKey(platform::Key::Right);
    frame();
    EXPECT_EQ(data().currState, 4);
}

TEST_F(GameScreen, TheTutorialSwitchShowsTheHelpButtonWhichShowsTheBoxWhileHeld) {
    open(TwoSeats());
    // The help button is shown from the start, while the box appears only during a press.
    EXPECT_TRUE(g().tutorialHoldButton->Bopt.Visible);
    EXPECT_FALSE(g().tutorialBox->Bopt.Visible);
    const auto help = centre(g().tutorialHoldButton->Layout(W, H));
    display.MoveMouse(help.first, help.second);
    display.PressMouse();
    // The mouse is held across three frames with no release; the box shows only while the press
    // lasts.
    frame(3);
    EXPECT_TRUE(g().tutorialBox->Bopt.Visible);
    // rfind with position 0 checks that the negotiation text is a prefix of the box's text.
    EXPECT_EQ(g().tutorialBox->Text.rfind("The current board state is \"Negotation\".\n\nSelect 2 nodes", 0), 0u)
        << g().tutorialBox->Text;
    display.ReleaseMouse();
    frame(2);
    EXPECT_FALSE(g().tutorialBox->Bopt.Visible);

    // Off in the menu: the help button goes at once; on again: back.
    display.PressKey(platform::Key::Escape);
    frame(2);
    ASSERT_TRUE(g().menuLayout->LastOpt().Visible);
    const vindle::Opt menu = g().menuLayout->LastOpt();
    const auto [mx, my] = vindle::anchoredXY(menu.X, menu.Y, menu.Anchor, menu.Width, menu.Height);
    // The switch sits at the right end of the fifth row.
    const int innerW = menu.Width - 4, innerH = menu.Height - 4;
    const int rowH = static_cast<int>(innerH * 0.12), rowW = 4 * rowH;
    const int switchX = mx + 2 + innerW / 2 + rowW / 2 - rowH / 2, switchY = my + 2 + static_cast<int>(innerH * 0.8);
    // Switching off hides the help button in the same click, without closing the menu.
    click({switchX, switchY});
    EXPECT_FALSE(g().openTutorialBox->Val());
    EXPECT_FALSE(g().tutorialHoldButton->Bopt.Visible);
    click({switchX, switchY});
    EXPECT_TRUE(g().openTutorialBox->Val());
    EXPECT_TRUE(g().tutorialHoldButton->Bopt.Visible);
}

TEST_F(GameScreen, TheMenuClosesOnAPressElsewhereAndItsButtonsActOnTheUser) {
    open(TwoSeats());
    const auto menuButton = centre(g().openMenu->Layout(W, H));
    click(menuButton);
    ASSERT_TRUE(g().menuLayout->LastOpt().Visible);
    // A point near the bottom middle is on the map, outside the menu; the press closes it and
    // clears openMenu's Value.
    click({W / 2, H - 5});  // on the map
    EXPECT_FALSE(g().openMenu->Value);
    EXPECT_FALSE(g().menuLayout->LastOpt().Visible);

    // Escape opens and closes it too.
    display.PressKey(platform::Key::Escape);
    frame(2);
    EXPECT_TRUE(g().menuLayout->LastOpt().Visible);
    display.PressKey(platform::Key::Escape);
    frame(2);
    EXPECT_FALSE(g().menuLayout->LastOpt().Visible);

    // "Offer draw" twice: back to fighting.
    click(menuButton);
    const vindle::Opt menu = g().menuLayout->LastOpt();
    const auto [mx, my] = vindle::anchoredXY(menu.X, menu.Y, menu.Anchor, menu.Width, menu.Height);
    const int innerH = menu.Height - 4;
    // Rows sit at 0.2 + 0.15 i of the inner height: row 0 at my + 87, row 2 (0.5) at my + 216 for
    // a 428-pixel inner height.
    auto row = [&](int i) {
        return std::pair{mx + 2 + (menu.Width - 4) / 2, my + 2 + static_cast<int>(innerH * (0.2 + 0.15 * i))};
    };
    click(row(0));
    EXPECT_EQ(wrapper().PlayerAt(0).Feelings(), PlayerFeelings::Draw);
    click(row(0));
    EXPECT_EQ(wrapper().PlayerAt(0).Feelings(), PlayerFeelings::WantBlood);
    // "Exit": the user surrenders, then the screen is left.
    click(row(2));
    // Exit first sets Surrender through the feelings callback, then logs exit.
    EXPECT_EQ(app->log, (std::vector<std::string>{"feelings Draw", "feelings WantBlood", "feelings Surrender", "exit"}));
}

TEST_F(GameScreen, InAReplayExitJustLeavesAndTheBoxSaysTheUserIsOut) {
    open(TwoSeats(), std::nullopt);
    EXPECT_FALSE(g().nextButton->Activated());
    EXPECT_FALSE(g().surrenderButton->Activated());
    EXPECT_FALSE(g().offerDrawButton->Activated());
    EXPECT_FALSE(g().time->Bopt.Visible);
    // With no user seat the box tells the viewer they are out, even during negotiation.
    EXPECT_EQ(g().tutorialBox->Text,
              "The current board state is \"Negotation\".\n\nYou are dead the game ends here for you.\n\n");
    click(centre(g().openMenu->Layout(W, H)));
    const vindle::Opt menu = g().menuLayout->LastOpt();
    const auto [mx, my] = vindle::anchoredXY(menu.X, menu.Y, menu.Anchor, menu.Width, menu.Height);
    // Half the inner height is the Exit row; in a replay it logs only exit and changes no
    // feelings.
    click({mx + menu.Width / 2, my + 2 + static_cast<int>((menu.Height - 4) * 0.5)});
    EXPECT_EQ(app->log, (std::vector<std::string>{"exit"}));

    // A finished game says so.
    auto ended = corewrapper::PlaySelfGame(corewrapper::GameMode::CityLess, 0, {1, 1}, 4, 3000).wrapper;
    open(std::shared_ptr<Wrapper>(std::move(ended)), std::nullopt);
    // The last state k sits at position 2 k; with n states the latest is 2 n - 2.
    data().currState = 2 * data().coreDriver->HistoryBoardStates() - 2;  // the last state
    frame();
    // "The game ends here.\n" is 20 characters long, so finding it at size - 20 means the text
    // ends with it.
    EXPECT_EQ(g().tutorialBox->Text.find("The game ends here.\n"), g().tutorialBox->Text.size() - 20);
}

TEST_F(GameScreen, TheClockShowsMinutesAndSecondsOfALivingUser) {
    struct Case {
        corewrapper::TimeMode mode;
        int64_t seconds;
        bool shown;
        std::string text;
    } cases[] = {
        {corewrapper::TimeMode::Normal, 125, true, "02:05"},
        {corewrapper::TimeMode::Normal, 3600, true, "60:00"},
        {corewrapper::TimeMode::Inf, 0, false, "ti:me"},
    };
    // Each case reopens the screen on a fresh wrapper. 3600 seconds reads "60:00": minutes are not
    // wrapped into hours.
    for (const Case& c : cases) {
        open(TwoSeats(c.mode, c.seconds));
        EXPECT_EQ(g().time->Bopt.Visible, c.shown) << c.seconds;
        EXPECT_EQ(g().time->Content, c.text) << c.seconds;
    }
    // ClockText is also checked directly at both ends of the first minute.
    EXPECT_EQ(ClockText(0), "00:00");
    EXPECT_EQ(ClockText(59), "00:59");
}

TEST_F(GameScreen, HistoryTextAndAnotherUser) {
    open(TwoSeats());
    playStep();
    // Position 1 is history, so the box explains how to return and that the user is still playing.
    click(centre(g().backwards->Layout(W, H)));
    EXPECT_EQ(g().tutorialBox->Text,
              "Now you are viewing the history.\n\n"
              "To change the viewed state, use the arrows in the left down corner.\n\n"
              "The right panel shows the information from the actual state.\n\n"
              "Repeatedly click on the right arrow to return to the actual state.\n\n"
              "YOU ARE NOW PLAYING!, return to the actual state to submit moves.\n");
    // Another user: the plan of the previous one is forgotten.
    click(centre(g().forwards->Layout(W, H)));
    // Dragging every node onto every other leaves some plan in seat 0's buffer.
    const auto& nodes = data().coreDriver->GetNodesAsVecF();
    for (int a = 0; a < static_cast<int>(nodes.size()); ++a) {
        for (int b = 0; b < static_cast<int>(nodes.size()); ++b) data().coreDriver->Draged(0, a, b);
    }
    const std::string planned = data().coreDriver->GetMoveBuffer(0).first;
    EXPECT_FALSE(planned.empty());
    // Switching the user updates Shared::you and empties the plan the previous user left in the
    // buffer.
    g().SetYou(1);
    EXPECT_EQ(data().you, 1);
    EXPECT_EQ(data().coreDriver->GetMoveBuffer(0).first, "");
}

}  // namespace
}  // namespace zarvok::game
