#include "game/resources.h"

#include "vindle/load.h"

namespace zarvok::game {

namespace {

platform::Image pixel(platform::Color c) {
    platform::Image img = platform::Image::New(1, 1);
    img.Fill(c);
    return img;
}

}  // namespace

Resources loadGameResources(const platform::EmbeddedTree& tree) {
    const auto image = [&tree](const char* name) { return vindle::LoadImage(tree, name); };
    Resources r;
    r.TextFont = vindle::LoadFont(tree, "fonts/dejavu_sans_mono_1.ttf");
    r.TextFontBold = vindle::LoadFont(tree, "fonts/dejavu_sans_mono_2.ttf");
    r.ImgBlackPixel = pixel(platform::Black);
    r.ImgWhitePixel = pixel(platform::White);
    r.ImgButtonOpenMenu = image("game/buttonFeelings.png");
    r.ImgReady = image("game/ready.png");
    r.ImgEquals = image("game/equals.png");
    r.ImgNok = image("game/nok.png");
    r.ImgZoomMinus = image("game/zoomMinus.png");
    r.ImgZoomPlus = image("game/zoomPlus.png");
    r.ImgHelp = image("game/help.png");
    r.ImgPrevious = image("game/previous.png");
    r.ImgNext = image("game/next.png");
    r.ImgPlaying = image("game/playing.png");
    r.ImgWantDraw = image("game/wantDraw.png");
    r.ImgOk = image("game/ok.png");
    r.ImgNok2 = image("game/nok2.png");
    return r;
}

}  // namespace zarvok::game
