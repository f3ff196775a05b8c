/*
 * Loads every font and picture of the game screen from the embedded tree into one Resources value,
 * making the two single-pixel images in code and filling the other pictures from a table of member
 * pointers.
 */
#include "game/resources.h"

#include <utility>

#include "vindle/load.h"

namespace zarvok::game {

namespace {

// A 1 by 1 image of one colour; the panels stretch the black one into lines and marks.
platform::Image pixel(platform::Color c) {
    platform::Image img = platform::Image::New(1, 1);
    img.Fill(c);
    return img;
}

// Every picture of the screen and its file.
constexpr std::pair<platform::Image Resources::*, const char*> kPictures[] = {
    {&Resources::ImgButtonOpenMenu, "game/buttonFeelings.png"},
    {&Resources::ImgReady, "game/ready.png"},
    {&Resources::ImgEquals, "game/equals.png"},
    {&Resources::ImgNok, "game/nok.png"},
    {&Resources::ImgZoomMinus, "game/zoomMinus.png"},
    {&Resources::ImgZoomPlus, "game/zoomPlus.png"},
    {&Resources::ImgHelp, "game/help.png"},
    {&Resources::ImgPrevious, "game/previous.png"},
    {&Resources::ImgNext, "game/next.png"},
    {&Resources::ImgPlaying, "game/playing.png"},
    {&Resources::ImgWantDraw, "game/wantDraw.png"},
    {&Resources::ImgOk, "game/ok.png"},
    {&Resources::ImgNok2, "game/nok2.png"},
};

}  // namespace

Resources loadGameResources(const platform::EmbeddedTree& tree) {
    Resources r;
    r.TextFont = vindle::LoadFont(tree, "fonts/dejavu_sans_mono_1.ttf");
    r.TextFontBold = vindle::LoadFont(tree, "fonts/dejavu_sans_mono_2.ttf");
    r.ImgBlackPixel = pixel(platform::Black);
    r.ImgWhitePixel = pixel(platform::White);
    // Each row names a Resources member and its file, so a new picture needs both a member and a
    // row in the table.
    for (const auto& [member, path] : kPictures) {
        r.*member = vindle::LoadImage(tree, path);
    }
    return r;
}

}  // namespace zarvok::game
