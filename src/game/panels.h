#pragma once

// The two player panels on the right edge of the game screen: a narrow
// column of player discs that is always shown, and the text panel that a tap
// on the column opens over it and a tap on the panel closes. Both read the
// wrapper's players through the screen's shared data.

#include <memory>
#include <string>
#include <vector>

#include "corewrapper/wrapper.h"
#include "game/resources.h"
#include "game/shared.h"
#include "platform/image.h"
#include "vindle/tree.h"
#include "vindlew/fonter.h"

namespace zarvok::game {

// The picture that tells a player's state in the text panel: none while the
// player still has to give an order, the green check in a circle when ready
// or out of this phase, and for a finished player the check (won), the red
// cross in a circle (lost) or the equals sign (drew).
const platform::Image* StateImage(const corewrapper::Player& p, const Resources& res);
// The same for the disc column, with the plain check and the plain cross.
const platform::Image* SmallStateImage(const corewrapper::Player& p, const Resources& res);

// The text panel: a block per player (name, clock or result, the board's
// numbers) beside a strip of the player's colour. Hidden when made; the disc
// column shows it. Lay it out with the whole screen: it hangs from the
// middle of the right edge.
class Infobox : public vindle::LeafInterface {
public:
    Infobox(std::shared_ptr<Shared> data, bool showTime, bool showEloChange);

    void Draw(vindle::Image& dst) override;
    vindle::Opt Layout(int ow, int oh) override;
    void Update(const vindle::Input& in) override;

    void Show() { visible = true; }
    bool Visible() const { return visible; }
    // The text of the last layout.
    const std::string& Text() const { return text; }

private:
    // The blocks of every player, from the wrapper as it is now.
    void rebuildText();
    // The text's size and the margins, remade only when the font or the text
    // has changed since they were last measured.
    void measure();

    std::shared_ptr<Shared> data;
    bool showTime;
    bool showEloChange;
    std::shared_ptr<vindlew::Fonter> fonter;
    std::vector<platform::Image> coloring;  // 40 x 40 in each player colour
    int longestLine;                        // every aligned line is this many bytes long
    std::string text;
    int numLines = 0;
    std::vector<int> playerLines;  // lines of each player's block
    // What the measures below were made for.
    double lastFontSize = 0;
    std::string measuredText;
    int pad = 0;         // inner margin
    int colorStrip = 0;  // width of the colour strip
    int textW = 0, textH = 0;
    bool visible = false;
    bool mouseAbove = false;
};

std::shared_ptr<Infobox> NewInfobox(std::shared_ptr<Shared> data, bool showTime, bool showEloChange);

// The column of player discs: each player's node picture in its colour, its
// state on it, the hand of a draw offer, and a small black mark on the
// user's own. Any touch on it opens the text panel of the shared data.
class CompactInfobox : public vindle::LeafInterface {
public:
    explicit CompactInfobox(std::shared_ptr<Shared> data);

    void Draw(vindle::Image& dst) override;
    vindle::Opt Layout(int ow, int oh) override;
    void Update(const vindle::Input& in) override;

private:
    std::shared_ptr<Shared> data;
    vindlew::FontSizeFunc resizer;  // the disc's side from the screen's size
    bool mouseAbove = false;
    int pad = 0;
    int imgSize = 0;
    int smallImgSize = 0;
};

std::shared_ptr<CompactInfobox> NewCompactInfobox(std::shared_ptr<Shared> data);

}  // namespace zarvok::game
