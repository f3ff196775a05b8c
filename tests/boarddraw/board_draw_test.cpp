#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "boarddraw/board_draw.h"
#include "boarddraw/colors.h"
#include "platform/headless.h"

namespace zarvok::boarddraw {
namespace {

using platform::Color;

TEST(Colours, PlayersHaveTheBytesEveryClientShows) {
    const Color expected[] = {{255, 102, 102, 255}, {0, 170, 255, 255},  {81, 224, 81, 255},
                              {244, 244, 61, 255},  {255, 153, 51, 255}, {255, 102, 255, 255}};
    for (int pid = 0; pid < 6; pid++) {
        EXPECT_EQ(RgbsOwners()[static_cast<std::size_t>(pid)], expected[pid]) << pid;
    }
}

TEST(Colours, OnlyOpaqueLightPixelsTakeTheOwnersColour) {
    const struct {
        Color c;
        bool takes;
    } cases[] = {
        {{255, 255, 255, 255}, true}, {{78, 78, 78, 255}, true},    {{77, 255, 255, 255}, false},
        {{255, 255, 255, 254}, false}, {{0, 0, 0, 255}, false},     {{200, 200, 77, 255}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TakesOwnerColour(c.c), c.takes) << int(c.c.R) << "," << int(c.c.G) << "," << int(c.c.B) << ","
                                                  << int(c.c.A);
    }
}

// The pictures are made once per program, on its one display.
struct Display {
    Display() { static platform::Headless headless{320, 180}; }
};

// A 400 x 400 white screen with the game point (0, 0) at its centre, 100
// pixels to a game unit.
struct Board : ::testing::Test {
    Display display;
    Image screen = Image::New(400, 400);
    vindle::Camera camera = vindle::NewCamera({0, 0}, {200, 200}, 100);
    std::vector<std::shared_ptr<vindlew::Fonter>> fonters = GetFonters(camera);

    void SetUp() override {
        screen.Fill(platform::White);
        for (auto& f : fonters) f->Update(-1, -1);
    }
    int darkPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) {
                const Color c = screen.At(x, y);
                n += c.R < 80 && c.G < 80 && c.B < 80;
            }
        }
        return n;
    }
};

TEST_F(Board, RecolouredNodesKeepTheirRingAndRim) {
    const Image& plain = ColoredFrames().at(-1);
    const Image& blue = ColoredFrames().at(1);
    ASSERT_EQ(plain.Width(), 200);
    EXPECT_EQ(blue.At(100, 100), RgbsOwners()[1]);
    int recoloured = 0, rim = 0;
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 200; x++) {
            const Color before = plain.At(x, y);
            if (TakesOwnerColour(before)) {
                ASSERT_EQ(blue.At(x, y), RgbsOwners()[1]);
                recoloured++;
            } else {
                ASSERT_EQ(blue.At(x, y), before);
                rim += before.A > 0 && before.A < 255;
            }
        }
    }
    EXPECT_GT(recoloured, 15000);  // the disc
    EXPECT_GT(rim, 100);           // the soft edge stays as it was
}

TEST_F(Board, ANodeShowsItsSoldiersLeftAndTheNewOnesUpRight) {
    DrawNode(screen, camera, fonters, {0, 0}, {.pid = 1, .soldiers = 5, .creating = 2});
    EXPECT_EQ(screen.At(215, 215), RgbsOwners()[1]);  // below right of the centre: the bare disc
    EXPECT_GT(darkPixels(165, 175, 200, 225), 50);     // "5" left of the centre
    EXPECT_GT(darkPixels(201, 165, 240, 200), 30);     // "+2" above and to the right
    EXPECT_EQ(darkPixels(203, 203, 225, 225), 0);
}

TEST_F(Board, AGroupOnTheWayLeavesTheRestOnTheNode) {
    DrawNode(screen, camera, fonters, {0, 0}, {.pid = 0, .soldiers = 7, .outgoing = {{{3, 0}, 3}}});
    EXPECT_EQ(screen.At(270, 200), RgbsOwners()[0]);  // the group's disc, 0.5 along the edge
    EXPECT_GT(darkPixels(235, 180, 265, 220), 30);     // with its 3
    // The node itself shows 4, as a node with 4 soldiers does.
    Image reference = Image::New(400, 400);
    reference.Fill(platform::White);
    DrawNode(reference, camera, fonters, {0, 0}, {.pid = 0, .soldiers = 4});
    for (int y = 165; y < 235; y++) {
        for (int x = 165; x < 215; x++) {
            ASSERT_EQ(screen.At(x, y), reference.At(x, y)) << x << "," << y;
        }
    }
}

TEST_F(Board, ASelectedNodeIsDarkenedAndACityStandsOnAWhiteDisc) {
    DrawNode(screen, camera, fonters, {0, 0}, {.pid = 3, .selected = true, .city = true});
    const Color c = screen.At(215, 215);
    const Color owner = RgbsOwners()[3];
    EXPECT_NEAR(c.R, owner.R * 0.7, 1.5);
    EXPECT_NEAR(c.G, owner.G * 0.7, 1.5);
    EXPECT_NEAR(c.B, owner.B * 0.7, 1.5);
    EXPECT_EQ(screen.At(200, 200 - 55), platform::White);  // the city's disc beyond the node's ring
    EXPECT_GT(darkPixels(196, 200 - 70, 204, 200 - 60), 8);  // and its black outline at 0.65
}

TEST(Placing, ChevronsStandApartOnTheEdgeOrAtAThirdFromEachEnd) {
    const std::vector<VecF> nodes{{0, 0}, {2, 0}};
    auto oneWay = HelpArrows(nodes, {{0, 3}, {0, 0}});
    ASSERT_EQ(oneWay.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(oneWay[i].at.X, 1 - 0.17 + 0.17 * i, 1e-12);
        EXPECT_NEAR(oneWay[i].at.Y, 0, 1e-12);
        EXPECT_NEAR(oneWay[i].angle, 0, 1e-12);
    }
    auto bothWays = HelpArrows(nodes, {{0, 3}, {1, 0}});
    ASSERT_EQ(bothWays.size(), 4u);
    EXPECT_NEAR(bothWays[1].at.X, 0.7, 1e-12);  // the middle of a's run at 35% from a
    EXPECT_NEAR(bothWays[3].at.X, 1.3, 1e-12);  // b's single chevron at 35% from b
    EXPECT_NEAR(bothWays[3].angle, std::numbers::pi, 1e-12);
    auto back = HelpArrows(nodes, {{0, 0}, {2, 0}});
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NEAR(back[0].at.X, 1 + 0.085, 1e-12);
}

TEST(Placing, ChoicesGoRoundTheNodeClockwise) {
    const auto m = ChoiceMarkers({1, 1}, 3);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NEAR(m[0].at.X, 1.5, 1e-12);
    EXPECT_NEAR(m[0].at.Y, 1, 1e-12);
    EXPECT_NEAR(m[1].at.X, 1 - 0.25, 1e-12);
    EXPECT_NEAR(m[1].at.Y, 1 + 0.5 * std::sqrt(3) / 2, 1e-12);  // 120 degrees: down and left on screen
    EXPECT_NEAR(m[2].at.Y, 1 - 0.5 * std::sqrt(3) / 2, 1e-12);
}

TEST_F(Board, NumbersGrowWithTheZoom) {
    EXPECT_DOUBLE_EQ(fonters[0]->GetSize(), 70);
    EXPECT_DOUBLE_EQ(fonters[1]->GetSize(), 40);
    EXPECT_DOUBLE_EQ(fonters[2]->GetSize(), 50);
    camera.Zoom(1.1);
    for (auto& f : fonters) f->Update(-1, -1);
    EXPECT_NEAR(fonters[0]->GetSize(), 77, 1e-9);
}

TEST_F(Board, EdgesAreBlackLinesBetweenNodes) {
    DrawEdges(screen, camera, {{-1, 0}, {1, 0}, {0, 1.5}}, {{false, true, false}, {true, false, false},
                                                             {false, false, false}});
    EXPECT_EQ(screen.At(200, 200), platform::Black);
    EXPECT_EQ(screen.At(200, 210), platform::White);  // 0.1 wide: 5 pixels each side
    EXPECT_EQ(screen.At(200, 280), platform::White);  // no edge to the third node
}

TEST_F(Board, TheEdgeLayerShowsWhatDrawingTheEdgesShowsAndFollowsTheCamera) {
    const std::vector<VecF> nodes{{-1, 0}, {1, 0}, {0, 1.5}};
    const std::vector<std::vector<bool>> edges{{false, true, true}, {true, false, false}, {true, false, false}};
    // Every third pixel of a 400 x 400 area whose corner lies at (ox, oy).
    auto pixels = [](const Image& img, int ox = 0, int oy = 0) {
        std::vector<Color> out;
        for (int y = 0; y < 400; y += 3)
            for (int x = 0; x < 400; x += 3) out.push_back(img.At(ox + x, oy + y));
        return out;
    };
    auto expected = [&] {
        Image direct = Image::New(400, 400);
        direct.Fill(platform::White);
        DrawEdges(direct, camera, nodes, edges);
        return pixels(direct);
    };
    EdgeLayer layer;
    // Something already on the screen is covered: the layer brings its background.
    screen.FillRect({0, 0, 400, 400}, platform::Color{10, 200, 10, 255});
    layer.Draw(screen, camera, nodes, edges, platform::White);
    EXPECT_EQ(pixels(screen), expected());
    // The camera's anchor moves but the view does not: the same picture.
    camera.Jump({1, 1}, camera.GameToPixels2({1, 1}));
    screen.Fill(platform::Black);
    layer.Draw(screen, camera, nodes, edges, platform::White);
    EXPECT_EQ(pixels(screen), expected());
    // A pan and a zoom are drawn anew.
    for (int i = 0; i < 2; i++) {
        if (i == 0) camera.Jump(camera.GamePoint(), {camera.PixelPoint().X + 37, camera.PixelPoint().Y});
        if (i == 1) camera.Zoom(1.5);
        layer.Draw(screen, camera, nodes, edges, platform::White);
        EXPECT_EQ(pixels(screen), expected()) << i;
    }
    // Into a part of a larger image: drawn at that part's place.
    Image big = Image::New(500, 500);
    big.Fill(platform::Black);
    Image part = big.SubImage({50, 60, 450, 460});
    layer.Draw(part, camera, nodes, edges, platform::White);
    EXPECT_EQ(big.At(10, 10), platform::Black);
    EXPECT_EQ(pixels(big, 50, 60), expected());
}

}  // namespace
}  // namespace zarvok::boarddraw
