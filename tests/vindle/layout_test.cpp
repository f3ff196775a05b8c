/*
 * Tests vindle layout and drawing with a headless screen. It covers anchor arithmetic and the
 * refusal of values outside the nine anchors, the logical screen capped at 16:9, the scaler
 * functions, and containers with border, fill, clipping and visibility. It also checks the tick
 * order in which a new root is installed, laid out, updated and drawn, the device scale, and the
 * image, text, font and file-loading helpers. Pixel checks read the screen after Frame, so each
 * expected colour is what the last drawn frame left.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "utils/errors.h"
#include "vindle/draw.h"
#include "vindle/load.h"
#include "vindle_test_fonts.h"

namespace zarvok::vindle {
namespace {

using testing::Box;
using testing::Probe;
using testing::Scene;
constexpr Color Red{255, 0, 0, 255};
constexpr Color Green{0, 255, 0, 255};
constexpr Color Blue{0, 0, 255, 255};
constexpr Color White = platform::White;
constexpr Color Black = platform::Black;

// The integer table puts the middle at x-(w-1)/2 and the far edge at x-w+1. MM with width 5 gives
// 10-2 = 8, width 4 gives 10-1 = 9, and RB with width 4 gives 7. The real-valued version has no
// such offset: MM with width 4 gives 10-2 = 8, RB with width 4 gives 6.
TEST(AnchorTest, BoxesHangFromTheirPointAsTheTableSays) {
    struct Case {
        Anchor a;
        int w, h;
        std::pair<int, int> topLeft;
    };
    const Case cases[] = {
        {MM, 5, 5, {8, 8}},   // odd: centred exactly
        {MM, 4, 4, {9, 9}},   // even: point on the upper/left middle pixel
        {RB, 4, 4, {7, 7}},   {LT, 4, 4, {10, 10}}, {LM, 4, 3, {10, 9}},  {LB, 4, 3, {10, 8}},
        {MT, 3, 4, {9, 10}},  {MB, 6, 2, {8, 9}},   {RT, 2, 2, {9, 10}},  {RM, 3, 6, {8, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(anchoredXY(10, 10, c.a, c.w, c.h), c.topLeft) << "anchor " << int(c.a);
    }
    EXPECT_EQ(anchoredXYFloat(10, 10, MM, 4, 4), (std::pair{8.0, 8.0}));
    EXPECT_EQ(anchoredXYFloat(10, 10, RB, 4, 3), (std::pair{6.0, 7.0}));
    EXPECT_EQ(anchoredXYFloat(10, 10, LM, 5, 5), (std::pair{10.0, 7.5}));
}

// An anchor is a closed set, but a value cast from a number can lie beyond it.
TEST(AnchorTest, AValueBeyondTheNineIsRefusedWhereverItIsUsed) {
    // 9 and 200 lie just beyond and far beyond the nine anchors. Every use must throw
    // ProgrammingError with the same message.
    const Anchor nine = static_cast<Anchor>(9), far = static_cast<Anchor>(200);
    platform::Headless screen(64, 64);
    Image dst = Image::New(8, 8);
    Image img = Image::New(1, 1);
    const std::vector<std::pair<const char*, std::function<void()>>> uses = {
        {"integer placement", [&] { anchoredXY(0, 0, nine, 1, 1); }},
        {"real placement", [&] { anchoredXYFloat(0, 0, far, 1, 1); }},
        {"image drawing", [&] { Draw3(dst, img, 0, 0, nine, 1, 1); }},
        {"layout pass",
         [&] {
             testing::Controller c(NewRoot(White));
             Game g(c, nullptr);
             // The bad anchor is reached only in a layout pass. The second frame installs the new
             // root and the third lays it out, so three frames are needed.
             screen.Frame(g);
             c.next = NewRoot(White);
             c.next->AddLeaf(std::make_shared<Probe>(Box(0, 0, 4, 4, far), Red));
             screen.Frame(g);
             screen.Frame(g);
         }},
    };
    // A use that returns normally records a failure naming where.
    for (const auto& [where, use] : uses) {
        try {
            use();
            ADD_FAILURE() << where << ": accepted";
        } catch (const ProgrammingError& e) {
            EXPECT_STREQ(e.what(), "Dont know this anchor") << where;
        }
    }
}

// Longer sides are cut to 16:9 of the shorter one: 1000x400 becomes 400·16/9 = 711 wide. At scale
// 1.5, 800x400 is 1200x600 and is cut to 1066. 700x395 is already within 16:9, since 395·16/9 is
// about 702, and stays unchanged.
TEST(LogicalScreenTest, NeverLongerThanSixteenByNine) {
    struct Case {
        int w, h;
        double scale;
        std::pair<int, int> want;
    };
    const Case cases[] = {
        {1000, 400, 1, {711, 400}}, {400, 1000, 1, {400, 711}}, {1600, 900, 1, {1600, 900}},
        {540, 540, 1, {540, 540}},  {800, 400, 1.5, {1066, 600}}, {700, 395, 1, {700, 395}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogicalScreenSize(c.w, c.h, c.scale), c.want) << c.w << "x" << c.h << " @" << c.scale;
}

// The expected values match these rules. StandardScaler takes separate fractions and truncates:
// 101·0.5 = 50, 100·0.333 = 33. FixedRationScalerH takes half of the height, 45, and makes the
// width 16/9 of it, 80. QuadraticScaler(0.25, 1.0) on 400x100 gives a square with a quarter of the
// 40000-pixel area, 100x100.
TEST(ScalerTest, SizesFollowTheAvailableArea) {
    EXPECT_EQ(NiceScaler(0.1, 0.08, 1.0)(1600, 900), (std::pair{72, 72}));
    EXPECT_EQ(NiceScaler(0.1, 0.08, 1.0)(700, 900), (std::pair{70, 70}));
    EXPECT_EQ(NiceScaler(0.5, 0.5, 2.0)(100, 100), (std::pair{25, 50}));
    EXPECT_EQ(QuadraticScaler(0.25, 1.0)(400, 100), (std::pair{100, 100}));
    EXPECT_EQ(QuadraticScaler(0.5, 2.0)(100, 100), (std::pair{50, 100}));
    EXPECT_EQ(StandardScaler(0.5, 0.333)(101, 100), (std::pair{50, 33}));
    EXPECT_EQ(FixedRationScalerH(0.5, 16, 9)(1, 90), (std::pair{80, 45}));
}

// A 2-pixel border leaves the child 100-4 by 50-4, i.e. 96x46. Columns 10 to 11 and 108 to 109 are
// border, and the child starts at (12,22).
TEST(LayoutTest, BorderGivesChildrenTheInnerAreaAndIsDrawnBlack) {
    auto root = NewRoot(White);
    auto box = NewLayout(Box(10, 20, 100, 50, LT, 2, Blue));
    auto child = std::make_shared<Probe>(NewBopt([](int w, int h) { return GeomBox{0, 0, w, h}; }, LT, 0,
                                                 std::nullopt, true),
                                         Red);
    box->AddLeaf(child);
    root->AddLayout(box);
    Scene s(root);
    s.Frame();
    s.Frame();
    EXPECT_EQ(child->lastAvail, (std::pair{96, 46}));
    // Border pixels, then the child's first pixel two in from the corner.
    EXPECT_EQ(s.At(10, 20), Black);
    EXPECT_EQ(s.At(11, 21), Black);
    EXPECT_EQ(s.At(12, 22), Red);
    EXPECT_EQ(s.At(109, 69), Black);
    EXPECT_EQ(s.At(107, 67), Red);
    EXPECT_EQ(s.At(108, 67), Black);
    EXPECT_EQ(s.At(110, 70), White);
    EXPECT_EQ(s.At(9, 20), White);
}

// The child covers local (20,10) to (50,40), i.e. screen 70 to 100 by 60 to 90. It is clipped to
// the container's 90 by 80 edge. At (50,50) only the fill shows.
TEST(LayoutTest, FillColorShowsUnderTheLeafAndOutsideIsClipped) {
    auto root = NewRoot(White);
    auto box = NewLayout(Box(50, 50, 40, 30, LT, 0, Blue));
    // The child reaches 10 pixels beyond the container on the right and bottom.
    auto child = std::make_shared<Probe>(Box(20, 10, 30, 30), Red);
    box->AddLeaf(child);
    root->AddLayout(box);
    Scene s(root);
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.At(50, 50), Blue);
    EXPECT_EQ(s.At(70, 60), Red);
    EXPECT_EQ(s.At(89, 79), Red);
    EXPECT_EQ(s.At(90, 60), White);  // clipped at the container's right edge
    EXPECT_EQ(s.At(70, 80), White);  // and its bottom edge
    EXPECT_EQ(s.At(99, 89), White);
}

// The hidden container still lays out its child (it sees 100x100), but the child is never updated,
// drawn or pressed. The controller is still updated on both ticks.
TEST(LayoutTest, InvisibleContainerIsLaidOutButNeitherDrawnNorUpdated) {
    auto root = NewRoot(White);
    auto hidden = std::make_shared<Bopt>(Box(0, 0, 100, 100));
    hidden->Visible = false;
    auto box = NewLayout(hidden);
    auto child = std::make_shared<Probe>(Box(5, 5, 10, 10), Red);
    box->AddLeaf(child);
    root->AddLayout(box);
    Scene s(root);
    s.screen.MoveMouse(8, 8);
    s.screen.PressMouse();
    s.Frame();
    s.Frame();
    EXPECT_EQ(child->lastAvail, (std::pair{100, 100}));
    EXPECT_EQ(s.controller.updates, 2);
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(child->draws, 0);
    EXPECT_TRUE(child->received.empty());
    EXPECT_EQ(s.At(8, 8), White);
    // Shown again from the next layout pass.
    hidden->Visible = true;
    s.Frame();
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(s.At(8, 8), Red);
}

// Handing over a root takes two frames. The tick that installs it leaves the screen black and the
// game not inited. Only the next frame lays the root out, updates it once and draws it.
TEST(LayoutTest, NewRootIsFirstDrawnAfterTheNextTick) {
    auto first = NewRoot(Blue);
    Scene s(first);
    s.Frame();
    EXPECT_EQ(s.At(100, 100), Blue);
    auto second = NewRoot(Green);
    auto leaf = std::make_shared<Probe>(Box(0, 100, 10, 10), Red);
    second->AddLeaf(leaf);
    s.controller.next = second;
    s.Frame();  // the tick installs the new root; this frame draws nothing
    EXPECT_EQ(s.At(100, 100), Black);
    EXPECT_FALSE(s.game.inited());
    EXPECT_EQ(leaf->draws, 0);
    s.Frame();  // laid out, updated once, then drawn
    EXPECT_EQ(s.At(100, 100), Green);
    EXPECT_EQ(s.At(5, 105), Red);
    EXPECT_EQ(leaf->updates, 1);
    EXPECT_EQ(leaf->draws, 1);
}

// Even the very first frame lays out at the window size, updates once and draws.
TEST(FrameLoopTest, FirstFrameShowsTheFirstScreenLaidOutAndUpdated) {
    auto root = NewRoot(Blue);
    auto leaf = std::make_shared<Probe>(Box(10, 20, 30, 30), Red);
    root->AddLeaf(leaf);
    Scene s(root);
    s.Frame();
    EXPECT_EQ(s.At(100, 100), Blue);
    EXPECT_EQ(s.At(25, 35), Red);
    EXPECT_EQ(leaf->availAtUpdates, (std::vector<std::pair<int, int>>{{320, 180}}));
    EXPECT_EQ(leaf->draws, 1);
}

// Catching up, the window runs several ticks before it draws again; a window
// resized during the first of them is laid out anew before the second.
TEST(FrameLoopTest, EveryTickOfACatchUpFrameSeesTheCurrentWindow) {
    auto root = NewRoot(Blue);
    auto leaf = std::make_shared<Probe>(
        NewBopt([](int w, int h) { return GeomBox{w - 1, h - 1, 10, 10}; }, RB, 0, std::nullopt, true), Red);
    root->AddLeaf(leaf);
    Scene s(root);
    s.Frame();
    int tick = 0;
    s.controller.onUpdate = [&] {
        if (++tick == 1) s.screen.Resize(640, 360);
    };
    s.screen.Frame(s.game, 3);
    EXPECT_EQ(leaf->availAtUpdates,
              (std::vector<std::pair<int, int>>{{320, 180}, {320, 180}, {640, 360}, {640, 360}}));
    EXPECT_EQ(s.At(635, 355), Red);
}

// At scale 2.0, a 500x300 window becomes a 1000x600 screen. Widened to 1000x300, it would be
// 2000x600, which the 16:9 cap cuts to 1066.
TEST(LayoutTest, DeviceScaleGivesALogicalScreenInPhysicalPixels) {
    testing::Controller c(NewRoot(Blue));
    platform::Headless screen(500, 300, 2.0);
    Game g(c, nullptr);
    screen.Frame(g);
    EXPECT_EQ(screen.Screen().Width(), 1000);
    EXPECT_EQ(screen.Screen().Height(), 600);
    screen.Resize(1000, 300);
    screen.Frame(g);
    EXPECT_EQ(screen.Screen().Width(), 1066);
    EXPECT_EQ(screen.Screen().Height(), 600);
}

// A full-screen red leaf leaves white pixels only where the debug line is drawn over it, counted
// in the top-left 120x16 block. Pixels far from it stay red.
TEST(LayoutTest, DebugLineIsDrawnOverTheTopLeftCorner) {
    auto root = NewRoot(Blue);
    root->AddLeaf(std::make_shared<Probe>(Box(0, 0, 320, 180), Red));
    Scene s(root);
    s.Frame();
    s.Frame();
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 120; ++x)
            if (s.At(x, y) == White) ++white;
    EXPECT_GT(white, 50);
    EXPECT_EQ(s.At(300, 100), Red);
}

// A leaf added after the first frame is laid out and drawn on the next one.
TEST(LayoutTest, ChildrenAddedLaterTakePartFromTheNextPass) {
    auto root = NewRoot(White);
    Scene s(root);
    s.Frame();
    auto late = std::make_shared<Probe>(Box(30, 30, 10, 10), Red);
    root->AddLeaf(late);
    s.Frame();
    EXPECT_EQ(s.At(35, 35), Red);
}

class DrawTest : public ::testing::Test {
protected:
    // Every test here keeps a Headless screen alive while it creates and draws images.
    platform::Headless screen{64, 64};
};

// Draw3 centres a 10x6 box on (20,20) of the area, which is (30,30) in dst. The Draw2 quarter turn
// makes the 10x2 box 2 wide and 10 tall about the same centre, so (30,26) is inside and (26,30)
// outside. Draw4 stretches the image over the whole area, dst 10 to 49.
TEST_F(DrawTest, DrawFunctionsPlaceImagesRelativeToTheDestination) {
    Image dst = Image::New(64, 64);
    dst.Fill(White);
    Image area = dst.SubImage({10, 10, 50, 50});
    Image img = Image::New(2, 2);
    img.Fill(Red);
    EXPECT_EQ(ImgSize(img), (std::pair{2, 2}));
    Draw3(area, img, 20, 20, MM, 10, 6);  // 15..25 x 17..23 within the area
    EXPECT_EQ(dst.At(10 + 16, 10 + 18), Red);
    EXPECT_EQ(dst.At(10 + 24, 10 + 22), Red);
    EXPECT_EQ(dst.At(10 + 13, 10 + 20), White);
    EXPECT_EQ(dst.At(10 + 20, 10 + 15), White);
    // A quarter turn swaps the box's extent about its centre.
    dst.Fill(White);
    Draw2(area, img, 20, 20, MM, 10, 2, std::numbers::pi / 2);
    EXPECT_EQ(dst.At(30, 26), Red);
    EXPECT_EQ(dst.At(26, 30), White);
    dst.Fill(White);
    Draw4(area, img);
    EXPECT_EQ(dst.At(10, 10), Red);
    EXPECT_EQ(dst.At(49, 49), Red);
    EXPECT_EQ(dst.At(50, 50), White);
    EXPECT_EQ(dst.At(9, 9), White);
}

TEST_F(DrawTest, TextOfTwoLinesIsPlacedAsIfOneLineHigh) {
    auto font = LoadFont(resources::vindle_test_fonts(), "fonts/dejavu_sans_mono_1.ttf");
    auto face = GetFace(font, 16);
    const double single = face->Ascent() + face->Descent();
    EXPECT_DOUBLE_EQ(GetFontSpacing(*face), face->LineSpacing());
    Image dst = Image::New(64, 64);
    // Returns the first and last rows holding any dark pixel (red below 128), or -1 when there is
    // none.
    auto inkRows = [&] {
        int top = -1, bottom = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (dst.At(x, y).R < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        return std::pair{top, bottom};
    };
    dst.Fill(White);
    Text(dst, "H", *face, 2, 32, LM, 0, 0, Black);
    const auto one = inkRows();
    dst.Fill(White);
    Text(dst, "H\nH", *face, 2, 32, LM, 0, 0, Black);
    const auto two = inkRows();
    // Anchored LM at y=32, two lines start on the same row as one. The second line's ink ends
    // about one LineSpacing lower.
    EXPECT_EQ(two.first, one.first);  // same top: the block is centred as one line
    EXPECT_NEAR(two.second - one.second, face->LineSpacing(), 1.0);
    EXPECT_GT(single, 10);
    // Paddings shift the block.
    dst.Fill(White);
    // The last padding moves the text down by exactly 5 rows.
    Text(dst, "H", *face, 2, 32, LM, 0, 5, Black);
    EXPECT_EQ(inkRows().first, one.first + 5);
}

// Names resolve inside the resource's top folder: "fonts/..." loads, and the same file addressed
// through "resources/" throws std::runtime_error. A missing image and a file that is not a picture
// also throw.
TEST(LoadTest, NamesResolveInsideTheTopFolderAndMissingOnesThrow) {
    platform::Headless screen(16, 16);
    EXPECT_NO_THROW(LoadFont(resources::vindle_test_fonts(), "fonts/dejavu_sans_mono_2.ttf"));
    EXPECT_THROW(LoadFont(resources::vindle_test_fonts(), "resources/fonts/dejavu_sans_mono_2.ttf"),
                 std::runtime_error);
    EXPECT_THROW(LoadImage(resources::vindle_test_fonts(), "fonts/none.png"), std::runtime_error);
    // A font file is no picture.
    EXPECT_THROW(LoadImage(resources::vindle_test_fonts(), "fonts/dejavu_sans_mono_1.ttf"), std::runtime_error);
}

}  // namespace
}  // namespace zarvok::vindle
