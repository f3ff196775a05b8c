#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boarddraw/colors.h"
#include "core1/board/board.h"
#include "corecommon/computer_players.h"
#include "coreutils/orders.h"
#include "game/panels.h"
#include "test_display.h"
#include "vindle/draw.h"
#include "vindle/game.h"
#include "vindle/load.h"
#include "vindlew/gray.h"

namespace zarvok::game {
namespace {

using corewrapper::PlayerFeelings;
using corewrapper::TimeMode;
using corewrapper::Wrapper;
using platform::Color;
using testing::Display;
using testing::Res;

// A board view that answers only the text panel's question: each player's
// territory (its id + 1) and soldiers.
class PanelBoard : public CoreInterface {
public:
    void Draged(int, int, int) override {}
    bool Draggable(int, int) const override { return false; }
    void Draw(platform::Image&, vindle::Camera&, int, bool) override {}
    std::pair<std::string, bool> GetMoveBuffer(int) const override { return {"", false}; }
    const std::vector<utils::VecF>& GetNodesAsVecF() const override { return nodes_; }
    int HistoryBoardStates() const override { return 1; }
    bool Holdable(int, int) const override { return false; }
    void Holded(int, int) override {}
    void Init(std::shared_ptr<vindle::Camera>) override {}
    std::pair<std::vector<std::string>, std::vector<std::string>> PlayerText(int pid) const override {
        return {{"Territory", "Soldiers"}, {std::to_string(pid + 1), "3+/10"}};
    }
    void ResetMoveBuffer() override {}
    std::pair<std::string, bool> StateStr() const override { return {"", false}; }
    void Tap(int, int) override {}
    std::vector<std::string> TutorialText() const override { return {}; }
    void Update() override {}

private:
    std::vector<utils::VecF> nodes_;
};

// A Classic game of people at one screen, every rating 1500.
std::shared_ptr<Wrapper> game(const std::vector<std::string>& names, TimeMode clock = TimeMode::Inf, int time = 0) {
    const auto n = names.size();
    return corewrapper::newWrapper(corewrapper::GameMode::CityLess, 10, 5, names, std::vector<double>(n, 1500),
                                   std::vector<int>(n, 0), clock, time, 0);
}

std::shared_ptr<Shared> sharedOf(std::shared_ptr<Wrapper> w, std::optional<int> you) {
    auto s = std::make_shared<Shared>();
    s->wrapper = std::move(w);
    s->you = you;
    s->coreDriver = std::make_shared<PanelBoard>();
    s->res = Res();
    return s;
}

void kill(Wrapper& w, const std::vector<std::string>& names, const std::string& why) {
    ASSERT_TRUE(w.KillPlayers(names, why)) << why;
}

// A valid order of the negotiation for pid, so that the player is ready.
void submit(Wrapper& w, int pid) {
    utils::Rand rnd(7);
    const auto nids = corecommon::RandomNegotationOf(w.Classic()->Current(), rnd, pid);
    ASSERT_TRUE(w.PlayerAt(pid).SetBuffer(coreutils::NidsToStr(nids)));
}

// Four players on a 2:05 clock: Ann (the user) offers a draw, Bartholomew_II
// has surrendered, Cyd has given the order, Dee has still to.
std::shared_ptr<Wrapper> mixedGame() {
    auto w = game({"Ann", "Bartholomew_II", "Cyd", "Dee"}, TimeMode::Normal, 125);
    kill(*w, {"Bartholomew_II"}, "Surrendered");
    submit(*w, 2);
    EXPECT_TRUE(w->PlayerAt(0).SetFeelings(PlayerFeelings::Draw));
    return w;
}

TEST(InfoboxText, BlocksPerPlayerWithAlignedLines) {
    struct Case {
        const char* name;
        bool showTime, showEloChange;
        std::string text;
    };
    // The longest name has 14 bytes: every aligned line is 17 long unless
    // its parts are longer.
    const Case cases[] = {
        {"clock and rating change", true, true,
         "Ann\n"
         "Time        02:05\n"
         "Territory       1\n"
         "Soldiers    3+/10\n"
         "\n"
         "Bartholomew_II\n"
         "Surrendered\n"
         "Elo +1500.00-0.25\n"
         "\n"
         "Cyd\n"
         "Time        02:05\n"
         "Territory       3\n"
         "Soldiers    3+/10\n"
         "\n"
         "Dee\n"
         "Time        02:05\n"
         "Territory       4\n"
         "Soldiers    3+/10"},
        {"neither", false, false,
         "Ann\n"
         "Territory       1\n"
         "Soldiers    3+/10\n"
         "\n"
         "Bartholomew_II\n"
         "Surrendered\n"
         "Elo      +1500.00\n"
         "\n"
         "Cyd\n"
         "Territory       3\n"
         "Soldiers    3+/10\n"
         "\n"
         "Dee\n"
         "Territory       4\n"
         "Soldiers    3+/10"},
    };
    Display();
    const auto w = mixedGame();
    for (const Case& c : cases) {
        auto box = NewInfobox(sharedOf(w, 0), c.showTime, c.showEloChange);
        box->Layout(1280, 720);
        EXPECT_EQ(box->Text(), c.text) << c.name;
    }
}

TEST(InfoboxText, AGameWithoutAClockShowsNoTimeLine) {
    Display();
    auto w = game({"Al", "Bo"});  // no clock, as offline games
    auto box = NewInfobox(sharedOf(w, 0), true, true);
    box->Layout(1280, 720);
    EXPECT_EQ(box->Text().find("Time"), std::string::npos) << box->Text();
    EXPECT_EQ(box->Text().find("-1"), std::string::npos) << box->Text();
}

TEST(InfoboxText, ShortNamesStillGetTwelvePlusThreeAndResultsHaveTheirTexts) {
    Display();
    // Two of three leave together: a draw; the last one of another game wins.
    auto drawn = game({"Al", "Bo", "Cy"});
    kill(*drawn, {"Al"}, "Surrendered");
    kill(*drawn, {"Bo", "Cy"}, "Drew");
    auto won = game({"Al", "Bo"});
    kill(*won, {"Al"}, "TimedOut");

    auto box = NewInfobox(sharedOf(drawn, std::nullopt), false, false);
    box->Layout(1280, 720);
    EXPECT_EQ(box->Text(),
              "Al\nSurrendered\nElo    +1500.00\n\n"
              "Bo\nDrew\nElo    +1500.00\n\n"
              "Cy\nDrew\nElo    +1500.00");
    box = NewInfobox(sharedOf(won, std::nullopt), false, true);
    box->Layout(1280, 720);
    EXPECT_EQ(box->Text(),
              "Al\nTimedOut\nElo+1500.00-0.50\n\n"
              "Bo\nWon\nElo+1500.00+0.50");
}

TEST(StateImages, EachStateHasItsPicture) {
    const Resources& r = *Res();
    auto w = mixedGame();  // Ann and Dee play, Bartholomew_II lost, Cyd is ready
    auto won = game({"Al", "Bo", "Cy"});
    kill(*won, {"Bo", "Cy"}, "Surrendered");  // Al is left alone: he wins
    auto bothDrew = game({"Al", "Bo"});
    kill(*bothDrew, {"Al", "Bo"}, "Drew");
    ASSERT_EQ(won->PlayerAt(0).DeathInfo().Result, coreutils::Result::Win);
    ASSERT_EQ(bothDrew->PlayerAt(1).DeathInfo().Result, coreutils::Result::Draw);

    struct Case {
        const char* name;
        const corewrapper::Player& p;
        const platform::Image* panel;
        const platform::Image* column;
    };
    const Case cases[] = {
        {"playing", w->PlayerAt(3), nullptr, nullptr},
        {"ready", w->PlayerAt(2), &r.ImgReady, &r.ImgOk},
        {"lost", w->PlayerAt(1), &r.ImgNok, &r.ImgNok2},
        {"won", won->PlayerAt(0), &r.ImgReady, &r.ImgOk},
        {"drew", bothDrew->PlayerAt(1), &r.ImgEquals, &r.ImgEquals},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateImage(c.p, r), c.panel) << c.name;
        EXPECT_EQ(SmallStateImage(c.p, r), c.column) << c.name;
    }
}

// What the text panel should measure at a font size, from a face of its own.
struct Measures {
    int strip, pad, textW, textH;
};
Measures measuresOf(const std::string& text, double fontSize) {
    const auto face = vindle::GetFace(Res()->TextFont, fontSize);
    const auto [w, h] = face->Measure(text, face->LineSpacing());
    return {static_cast<int>(fontSize), static_cast<int>(std::round(vindle::GetFontSpacing(*face) / 2)),
            static_cast<int>(w), static_cast<int>(h)};
}

TEST(InfoboxLayout, HangsFromTheRightEdgeAroundItsText) {
    Display();
    auto box = NewInfobox(sharedOf(mixedGame(), 0), true, true);
    struct Case {
        int w, h;
        double fontSize;  // min(0.035 w, 0.018 h)
    };
    for (const Case& c : {Case{1280, 720, 0.018 * 720}, Case{320, 720, 0.035 * 320}}) {
        const vindle::Opt o = box->Layout(c.w, c.h);
        const Measures m = measuresOf(box->Text(), c.fontSize);
        EXPECT_EQ(o.X, c.w);
        EXPECT_EQ(o.Y, c.h / 2);
        EXPECT_EQ(o.Width, m.strip + m.textW + 2 * m.pad + 3) << c.w;
        EXPECT_EQ(o.Height, m.textH + 2 * m.pad + 2) << c.w;
        EXPECT_EQ(o.Anchor, vindle::RM);
        EXPECT_EQ(o.Border, 1);
        EXPECT_EQ(o.FillColor, platform::White);
        EXPECT_FALSE(o.Visible) << "hidden until the column opens it";
    }
    box->Show();
    EXPECT_TRUE(box->Layout(1280, 720).Visible);
    box->Update(vindle::Input({}, nullptr, true));
    EXPECT_EQ(box->Layout(1280, 720).FillColor, vindlew::Grey1);
    box->Update(vindle::Input({}, nullptr, false));
    EXPECT_EQ(box->Layout(1280, 720).FillColor, platform::White);
}

TEST(InfoboxLayout, GrowsWhenAPlayerLeavesWithoutChangingItsLineCount) {
    Display();
    // Without a clock a player's block has three lines before and after it
    // leaves; its rating line with the change is longer than the others.
    auto w = game({"Al", "Bo", "Cy"});
    auto box = NewInfobox(sharedOf(w, std::nullopt), false, true);
    const vindle::Opt before = box->Layout(1280, 720);
    const std::string textBefore = box->Text();
    kill(*w, {"Bo"}, "Surrendered");
    const vindle::Opt after = box->Layout(1280, 720);
    ASSERT_EQ(std::count(box->Text().begin(), box->Text().end(), '\n'),
              std::count(textBefore.begin(), textBefore.end(), '\n'));
    const Measures m = measuresOf(box->Text(), 0.018 * 720);
    EXPECT_GT(after.Width, before.Width);
    EXPECT_EQ(after.Width, m.strip + m.textW + 2 * m.pad + 3);
}

TEST(CompactInfoboxLayout, ADiscPerPlayerAtTheRightEdge) {
    Display();
    auto column = NewCompactInfobox(sharedOf(mixedGame(), 0));
    struct Case {
        int w, h;
        int width, height;  // s = min(0.06 w, 0.05 h): disc s, pad s / 10
    };
    for (const Case& c : {Case{1280, 720, 36 + 2 * 3, 4 * 36 + 5 * 3}, Case{400, 720, 24 + 2 * 2, 4 * 24 + 5 * 2}}) {
        const vindle::Opt o = column->Layout(c.w, c.h);
        EXPECT_EQ(o.X, c.w - 1);
        EXPECT_EQ(o.Y, c.h / 2);
        EXPECT_EQ(o.Width, c.width) << c.w;
        EXPECT_EQ(o.Height, c.height) << c.w;
        EXPECT_EQ(o.Anchor, vindle::RM);
        EXPECT_EQ(o.Border, 0);
        EXPECT_FALSE(o.FillColor.has_value());
        EXPECT_TRUE(o.Visible);
    }
}

// The root of a game screen with only its two panels, on the test display.
struct PanelScreen : ::testing::Test {
    struct OneRoot : vindle::ControllerInterface {
        std::shared_ptr<vindle::Root> root;
        std::shared_ptr<vindle::Root> Init(vindle::VindleController) override { return root; }
        std::shared_ptr<vindle::Root> Update() override { return nullptr; }
    };

    static constexpr int W = 1280, H = 720;
    platform::Headless& display = Display();
    std::shared_ptr<Wrapper> wrapper;
    std::shared_ptr<Shared> shared;
    std::shared_ptr<CompactInfobox> column;
    std::shared_ptr<Infobox> box;
    OneRoot controller;
    std::unique_ptr<vindle::Game> screen;

    void open(std::shared_ptr<Wrapper> w, std::optional<int> you) {
        wrapper = std::move(w);
        shared = sharedOf(wrapper, you);
        column = NewCompactInfobox(shared);
        box = NewInfobox(shared, true, true);
        shared->infobox = box;
        controller.root = vindle::NewRoot(platform::White);
        controller.root->AddLeaf(column);
        controller.root->AddLeaf(box);  // over the column when shown
        screen = std::make_unique<vindle::Game>(controller, nullptr);
        display.Resize(W, H);
        display.MoveMouse(0, 0);
        display.ReleaseMouse();  // a press left open by an earlier test ends here
        display.Frame(*screen);
    }
    void SetUp() override { open(mixedGame(), 0); }

    void click(int x, int y) {
        display.MoveMouse(x, y);
        display.PressMouse();
        display.Frame(*screen);
        display.ReleaseMouse();
        display.Frame(*screen);
        display.Frame(*screen);  // laid out with what the click changed
    }
    Color at(int x, int y) const { return display.Pixel(x, y); }

    // Top-left corner of a leaf's rectangle on the screen.
    static std::pair<int, int> corner(const vindle::Opt& o) {
        return vindle::anchoredXY(o.X, o.Y, o.Anchor, o.Width, o.Height);
    }
    std::pair<int, int> columnCentre() {
        const vindle::Opt o = column->Layout(W, H);
        const auto [x, y] = corner(o);
        return {x + o.Width / 2, y + o.Height / 2};
    }
};

TEST_F(PanelScreen, TapOnTheColumnOpensThePanelAndTapOnThePanelClosesIt) {
    const auto [cx, cy] = columnCentre();
    EXPECT_FALSE(box->Visible());
    click(cx, cy);
    ASSERT_TRUE(box->Visible());
    // The panel now lies over the column: the same place closes it, and the
    // column does not open it again under it.
    click(cx, cy);
    EXPECT_FALSE(box->Visible());
    click(cx, cy);
    EXPECT_TRUE(box->Visible());
    // Elsewhere on the screen nothing changes.
    click(10, 10);
    EXPECT_TRUE(box->Visible());
}

TEST_F(PanelScreen, HoverGreysTheColumn) {
    const vindle::Opt o = column->Layout(W, H);
    const auto [x, y] = corner(o);
    display.MoveMouse(x + 1, y + 1);  // in the margin above the first disc
    display.Frame(*screen);
    display.Frame(*screen);
    EXPECT_EQ(at(x + 1, y + 1), vindlew::Grey1);
    display.MoveMouse(10, 10);
    display.Frame(*screen);
    display.Frame(*screen);
    EXPECT_EQ(at(x + 1, y + 1), platform::White);
}

TEST_F(PanelScreen, ThePanelShowsStripsSeparatorsAndMarks) {
    box->Show();
    display.Frame(*screen);
    const vindle::Opt o = box->Layout(W, H);
    const Measures m = measuresOf(box->Text(), 0.018 * H);
    const auto [left, top] = corner(o);
    const int x0 = left + 1, y0 = top + 1;  // inside the frame
    const int innerW = o.Width - 2, innerH = o.Height - 2;
    // Rows end in the middle of the empty line after each block (blocks of
    // 4, 3, 4 and 4 of 18 lines).
    const int lines = 18;
    std::vector<int> bounds{0};
    int before = 0;
    for (int block : {4, 3, 4, 4}) {
        before += block;
        bounds.push_back(m.pad + (2 * before + 1) * (innerH - 2 * m.pad) / (2 * lines));
        before += 1;
    }
    bounds.back() = innerH;

    for (int k = 0; k < 4; k++) {
        const int mid = y0 + (bounds[k] + bounds[k + 1]) / 2;
        EXPECT_EQ(at(x0 + 1, mid), boarddraw::RgbsOwners()[k]) << "strip of " << k;
        if (k > 0) {
            EXPECT_EQ(at(x0 + 1, y0 + bounds[k]), platform::Black) << "separator over the strip " << k;
            EXPECT_EQ(at(x0 + innerW / 2, y0 + bounds[k]), platform::Black) << "separator across the text " << k;
            EXPECT_EQ(at(x0 + 1, y0 + bounds[k] + 1), boarddraw::RgbsOwners()[k]) << "one pixel high " << k;
        }
    }
    // The line beside the strip, and the panel's own white right of it.
    EXPECT_EQ(at(x0 + m.strip, y0 + innerH / 2), platform::Black);
    EXPECT_EQ(at(x0 + m.strip + 1, y0 + 1), platform::White);
    // The user's square in the middle of Ann's strip, none on Cyd's.
    EXPECT_EQ(at(x0 + m.strip / 2, y0 + (bounds[0] + bounds[1]) / 2), platform::Black);
    EXPECT_EQ(at(x0 + m.strip / 2, y0 + (bounds[2] + bounds[3]) / 2), boarddraw::RgbsOwners()[2]);

    // The state picture at the top right of a row, the hand left of it.
    const int side = m.strip;  // the font size, truncated
    auto marked = [&](int k, int fromRight) {
        int n = 0;
        const int x1 = x0 + innerW - m.pad - fromRight * side;
        for (int y = y0 + bounds[k] + m.pad; y < y0 + bounds[k] + m.pad + side; y++) {
            for (int x = x1 - side; x < x1; x++) n += at(x, y) != platform::White;
        }
        return n > side * side / 4;
    };
    EXPECT_TRUE(marked(2, 0)) << "Cyd is ready";
    EXPECT_TRUE(marked(1, 0)) << "Bartholomew_II lost";
    EXPECT_FALSE(marked(3, 0)) << "Dee still plays";
    EXPECT_TRUE(marked(0, 1)) << "Ann offers a draw";
    EXPECT_FALSE(marked(2, 1)) << "Cyd does not";
}

TEST_F(PanelScreen, TheColumnShowsDiscsAndTheUsersMark) {
    const vindle::Opt o = column->Layout(W, H);
    const auto [left, top] = corner(o);
    const int disc = 36, pad = 3;
    const int x = left + o.Width / 2;
    auto discTop = [&](int k) { return top + (k + 1) * pad + k * disc; };
    // Dee still plays: her disc shows her colour in the middle.
    EXPECT_EQ(at(x, discTop(3) + disc / 2), boarddraw::RgbsOwners()[3]);
    // Ann's disc carries the user's 4 x 4 square in its corner; Dee's corner
    // is the screen behind the round picture.
    const int boxLeft = x - disc / 2;
    EXPECT_EQ(at(boxLeft + 1, discTop(0) + 1), platform::Black);
    EXPECT_EQ(at(boxLeft + 3, discTop(0) + 3), platform::Black);
    EXPECT_EQ(at(boxLeft + 1, discTop(3) + 1), platform::White);
}

TEST_F(PanelScreen, PlayersBeyondTheSixColoursHaveNoStripAndNoDisc) {
    open(game({"P0", "P1", "P2", "P3", "P4", "P5", "P6"}, TimeMode::Normal, 600), 6);
    // The seventh disc is bare; the sixth has its colour.
    const vindle::Opt c = column->Layout(W, H);
    const auto [cl, ct] = corner(c);
    const int x = cl + c.Width / 2;
    const int disc = 36, pad = 3;
    EXPECT_EQ(at(x, ct + 6 * pad + 5 * disc + disc / 2), boarddraw::RgbsOwners()[5]);
    EXPECT_EQ(at(x, ct + 7 * pad + 6 * disc + disc / 2), platform::White);
    // The last row of the panel has no strip: the panel's white shows
    // beside the user's square.
    box->Show();
    display.Frame(*screen);
    const vindle::Opt o = box->Layout(W, H);
    const auto [left, top] = corner(o);
    EXPECT_EQ(at(left + 2, top + o.Height - 4), platform::White);
    EXPECT_EQ(at(left + 2, top + 4), boarddraw::RgbsOwners()[0]);
}

}  // namespace
}  // namespace zarvok::game
