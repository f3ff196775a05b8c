#pragma once

#include <memory>

#include "platform/image.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace zarvok::game {

// The fonts and pictures of a game screen, filled whole before the screen is
// made and never changed afterwards.
struct Resources {
    std::shared_ptr<const platform::Font> TextFont;      // every text of the screen
    std::shared_ptr<const platform::Font> TextFontBold;  // loaded; no text of the screen uses it
    platform::Image ImgBlackPixel;                       // lines, bars and marks
    platform::Image ImgWhitePixel;                       // the hold indicator's triangles
    platform::Image ImgButtonOpenMenu;
    platform::Image ImgReady;  // ready, won; the tutorial switch's "on"
    platform::Image ImgEquals;  // a draw
    platform::Image ImgNok;     // lost; the tutorial switch's "off"
    platform::Image ImgZoomMinus;
    platform::Image ImgZoomPlus;
    platform::Image ImgHelp;
    platform::Image ImgPrevious;  // history back
    platform::Image ImgNext;      // history forward
    platform::Image ImgPlaying;
    platform::Image ImgWantDraw;  // the player offers a draw
    platform::Image ImgOk;
    platform::Image ImgNok2;
};

// Loads them from the application's embedded tree (top folder "resources");
// a missing or broken file is a fault of the build and throws.
Resources loadGameResources(const platform::EmbeddedTree& tree);

}  // namespace zarvok::game
