/*
 * Loads the game screen's fonts and pictures from the embedded test resources and checks that the
 * fonts and the pixel and button images are usable. It also checks that loading from an empty tree
 * throws. Each test first calls TestDisplay so that the images are made on the program's one
 * shared display.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/resources.h"
#include "game_test_resources.h"
#include "test_display.h"

namespace zarvok::game {
namespace {

TEST(GameResources, EveryPictureAndFontOfTheScreenLoads) {
    // Pictures must be made on the shared display that outlives them, so that display exists
    // before anything loads.
    testing::TestDisplay();
    const Resources r = loadGameResources(resources::game_test_resources());
    ASSERT_TRUE(r.TextFont);
    ASSERT_TRUE(r.TextFontBold);
    EXPECT_EQ(r.ImgBlackPixel.At(0, 0), platform::Black);
    EXPECT_EQ(r.ImgWhitePixel.At(0, 0), platform::White);
    EXPECT_EQ(r.ImgBlackPixel.Width(), 1);
    for (const platform::Image* img :
         {&r.ImgButtonOpenMenu, &r.ImgReady, &r.ImgEquals, &r.ImgNok, &r.ImgZoomMinus, &r.ImgZoomPlus, &r.ImgHelp,
          &r.ImgPrevious, &r.ImgNext, &r.ImgPlaying, &r.ImgWantDraw, &r.ImgOk, &r.ImgNok2}) {
        ASSERT_TRUE(img->Valid());
        // Every button picture is square and at least 64 pixels on a side.
        EXPECT_EQ(img->Width(), img->Height());
        EXPECT_GE(img->Width(), 64);
    }
    // A green disc with a white check: green at the rim, white on the check.
    const platform::Color rim = r.ImgReady.At(r.ImgReady.Width() / 2, r.ImgReady.Height() / 12);
    EXPECT_GT(rim.G, rim.R);
}

TEST(GameResources, AMissingPictureIsAFaultOfTheBuild) {
    testing::TestDisplay();
    const platform::EmbeddedTree empty({});
    // An empty tree holds none of the pictures, so loading throws instead of returning partial
    // resources.
    EXPECT_THROW(loadGameResources(empty), std::runtime_error);
}

}  // namespace
}  // namespace zarvok::game
