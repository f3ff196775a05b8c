/*
 * Builds the two player panels from the wrapper's players through the shared data. Infobox
 * rebuilds its text on every layout and measures it again only when the font size or the text has
 * changed. Its Draw splits the height into one row per player block using the line counts kept by
 * that rebuild, so Layout must run before Draw. CompactInfobox draws a column of discs and opens
 * the text panel through the shared data's weak pointer; the text panel hides itself on any touch.
 * Both pick a state picture through one mapping that differs only in its set of images.
 */
#include "game/panels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <tuple>
#include <utility>

#include "boarddraw/board_draw.h"
#include "boarddraw/colors.h"
#include "vindle/draw.h"
#include "vindlew/gray.h"

namespace zarvok::game {

using corewrapper::Player;
using corewrapper::PlayerFeelings;
using corewrapper::PlayerState;
using platform::Image;

namespace {

// The pictures of a state: ready (or won), lost, drew.
struct StatePictures {
    // References into Resources, so a returned pointer is valid as long as those resources are.
    const Image& ready;
    const Image& lost;
    const Image& drew;
};

// Every state but Playing gets a picture; only a dead player's result chooses between won, lost
// and drew, and any other result gives none.
const Image* stateImageOf(const Player& p, const StatePictures& pics) {
    switch (p.State()) {
        case PlayerState::Playing:
            return nullptr;
        case PlayerState::PlayingReady:
        case PlayerState::NotPlaying:
            return &pics.ready;
        case PlayerState::Dead:
            break;
    }
    switch (p.DeathInfo().Result) {
        case coreutils::Result::Win:
            return &pics.ready;
        case coreutils::Result::Lost:
            return &pics.lost;
        case coreutils::Result::Draw:
            return &pics.drew;
    }
    return nullptr;
}

// A rating or a rating change: sign always shown, two decimals.
std::string signedRating(double v) {
    char buf[64];
    // -3.5 gives "-3.50" and 1500 gives "+1500.00".
    std::snprintf(buf, sizeof buf, "%+.2f", v);
    return buf;
}

// Minutes and seconds left on a player's clock.
std::string clockText(int64_t seconds) {
    char buf[64];
    // 125 gives "02:05"; 6000 gives "100:00", wider than usual.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

// left, then spaces up to width bytes, then right; no spaces when the two
// parts are too long already.
std::string aligned(std::string_view left, std::string_view right, int width) {
    // "Elo" and "+1500.00" at width 15 leave a gap of 4; a negative gap adds nothing.
    const int gap = width - static_cast<int>(left.size() + right.size());
    std::string line(left);
    line.append(static_cast<std::size_t>(std::max(gap, 0)), ' ');
    line += right;
    return line;
}

// The longest name in bytes, at least 12, plus room for a gap of three.
int longestLineOf(const corewrapper::Wrapper& w) {
    // Names "Ann" and one of 14 bytes give 17.
    int longest = 12;
    for (int pid = 0; pid < w.PlayerCount(); pid++) {
        longest = std::max(longest, static_cast<int>(w.PlayerAt(pid).Name().size()));
    }
    return longest + 3;
}

// A square picture of side `side` hanging from (x, y).
void drawSquare(Image& dst, const Image& img, double x, double y, vindle::Anchor anchor, double side) {
    vindle::Draw3(dst, img, x, y, anchor, side, side);
}

}  // namespace

const Image* StateImage(const Player& p, const Resources& res) {
    return stateImageOf(p, {res.ImgReady, res.ImgNok, res.ImgEquals});
}

const Image* SmallStateImage(const Player& p, const Resources& res) {
    return stateImageOf(p, {res.ImgOk, res.ImgNok2, res.ImgEquals});
}

// --- The text panel ---------------------------------------------------------------

Infobox::Infobox(std::shared_ptr<Shared> d, bool showTime, bool showEloChange)
    : data(std::move(d)), showTime(showTime), showEloChange(showEloChange),
      fonter(vindlew::NewFonter(data->res->TextFont, vindlew::NiceScaler(0.035, 0.018))),
      longestLine(longestLineOf(*data->wrapper)) {
    // One swatch per owner colour, in that order; player k gets swatch k, and a player past the
    // last swatch gets no strip.
    for (const platform::Color c : boarddraw::RgbsOwners()) {
        Image img = Image::New(40, 40);
        img.Fill(c);
        coloring.push_back(std::move(img));
    }
}

std::shared_ptr<Infobox> NewInfobox(std::shared_ptr<Shared> data, bool showTime, bool showEloChange) {
    return std::make_shared<Infobox>(std::move(data), showTime, showEloChange);
}

// Runs on every layout, so the text follows each change in the players. A dead player's block is
// the name, the death text and the rating, with the change appended when shown ("+1500.00+12.50");
// a living one has the name, the clock and the board's paired lines, where lines without a partner
// on the other side are dropped. playerLines keeps each block's size without its blank line, for
// Draw to place the rows.
void Infobox::rebuildText() {
    const corewrapper::Wrapper& w = *data->wrapper;
    std::vector<std::string> lines;
    playerLines.clear();
    for (int pid = 0; pid < w.PlayerCount(); pid++) {
        const Player& p = w.PlayerAt(pid);
        const std::size_t first = lines.size();
        lines.push_back(p.Name());
        if (p.State() == PlayerState::Dead) {
            lines.push_back(p.DeathInfo().Text);
            std::string elo = signedRating(p.Elo());
            if (showEloChange) elo += signedRating(p.UpdatedElo() - p.Elo());
            lines.push_back(aligned("Elo", elo, longestLine));
        } else {
            // A game without a clock (offline games) has no time to show,
            // not "00:-1".
            if (showTime && p.Time() >= 0) lines.push_back(aligned("Time", clockText(p.Time()), longestLine));
            const auto [left, right] = data->coreDriver->PlayerText(pid);
            for (std::size_t i = 0; i < std::min(left.size(), right.size()); i++) {
                lines.push_back(aligned(left[i], right[i], longestLine));
            }
        }
        playerLines.push_back(static_cast<int>(lines.size() - first));
        lines.emplace_back();  // the empty line after the block
    }
    // So numLines is the sum of the blocks plus one blank line between each pair.
    if (!lines.empty()) lines.pop_back();  // none after the last block

    text.clear();
    for (std::size_t i = 0; i < lines.size(); i++) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    numLines = static_cast<int>(lines.size());
}

void Infobox::measure() {
    const double size = fonter->GetSize();
    // The text, not only its line count, decides: a player who leaves may
    // keep the number of lines of its block while its rating line grows.
    if (size == lastFontSize && text == measuredText) return;
    // The strip is as wide as the font size in pixels, and the margin is half the font's line
    // spacing.
    colorStrip = static_cast<int>(size);
    const auto& face = fonter->GetFace();
    pad = face ? static_cast<int>(std::round(vindle::GetFontSpacing(*face) / 2)) : 0;
    std::tie(textW, textH) = fonter->TextSize(text);
    lastFontSize = size;
    measuredText = text;
}

vindle::Opt Infobox::Layout(int ow, int oh) {
    // The font is updated for the new size before the text is rebuilt and measured.
    fonter->Update(ow, oh);
    rebuildText();
    measure();
    vindle::Opt o;
    // Hangs from the middle of the right edge; it stays hidden until Show and hides again on any
    // touch.
    o.X = ow;
    o.Y = oh / 2;
    o.Width = colorStrip + textW + 2 * pad + 3;  // the frame on both sides and the strip's line
    o.Height = textH + 2 * pad + 2;
    o.Anchor = vindle::RM;
    o.Border = 1;
    o.FillColor = mouseAbove ? vindlew::Grey1 : platform::White;
    o.Visible = visible;
    return o;
}

void Infobox::Update(const vindle::Input& in) {
    mouseAbove = in.IsMouseAbove();
    // Any touch on the panel closes it; the disc column reopens it.
    if (!in.Touches().empty()) visible = false;
}

void Infobox::Draw(Image& dst) {
    if (numLines == 0) return;  // a game without players has no rows
    const int W = dst.Width(), H = dst.Height();
    const Resources& res = *data->res;
    const int n = static_cast<int>(playerLines.size());

    // Row k runs from bounds[k] to bounds[k + 1]: each boundary is the middle
    // of the empty line after a block, the last one the bottom edge.
    std::vector<int> bounds{0};
    int before = 0;  // lines above the current block
    for (int k = 0; k < n; k++) {
        before += playerLines[static_cast<std::size_t>(k)];
        bounds.push_back(pad + (2 * before + 1) * (H - 2 * pad) / (2 * numLines));
        before += 1;
    }
    // The last computed bound lies below the text, so the last row is stretched to the bottom edge
    // instead.
    bounds.back() = H;

    for (int k = 0; k < n; k++) {
        const int top = bounds[static_cast<std::size_t>(k)], bottom = bounds[static_cast<std::size_t>(k) + 1];
        if (static_cast<std::size_t>(k) < coloring.size()) {
            vindle::Draw3(dst, coloring[static_cast<std::size_t>(k)], 0, top, vindle::LT, colorStrip, bottom - top);
        }
        // A one-pixel separator above every row but the first.
        if (k > 0) vindle::Draw3(dst, res.ImgBlackPixel, 0, top, vindle::LT, W, 1);
        // A centred mark on the strip of the user's own row; in a replay there is no user and no
        // row matches.
        if (data->you == k) {
            drawSquare(dst, res.ImgBlackPixel, colorStrip / 2, (top + bottom) / 2, vindle::MM, colorStrip / 2);
        }
        const Player& p = data->wrapper->PlayerAt(k);
        if (const Image* img = StateImage(p, res)) {
            // The state picture is a square one font size wide in the row's top-right corner; a
            // draw offer sits to its left.
            drawSquare(dst, *img, W - pad, top + pad, vindle::RT, lastFontSize);
        }
        if (p.Feelings() == PlayerFeelings::Draw) {
            drawSquare(dst, res.ImgWantDraw, W - pad - lastFontSize, top + pad, vindle::RT, lastFontSize);
        }
    }
    // The strip's dividing line; the text starts one pixel past it plus the margin.
    vindle::Draw3(dst, res.ImgBlackPixel, colorStrip, 0, vindle::LT, 1, H);
    fonter->Text(dst, text, colorStrip + pad + 1, pad, vindle::LT, 0, 0, platform::Black);
}

// --- The disc column --------------------------------------------------------------

CompactInfobox::CompactInfobox(std::shared_ptr<Shared> d)
    : data(std::move(d)), resizer(vindlew::NiceScaler(0.06, 0.05)) {}

std::shared_ptr<CompactInfobox> NewCompactInfobox(std::shared_ptr<Shared> data) {
    return std::make_shared<CompactInfobox>(std::move(data));
}

vindle::Opt CompactInfobox::Layout(int ow, int oh) {
    // With a disc side of 50: discs of 50, small pictures of 30 and pad 5; three players give a
    // column 60 wide and 3 * 50 + 4 * 5 = 170 high.
    const double s = resizer(ow, oh);
    imgSize = static_cast<int>(s);
    smallImgSize = static_cast<int>(0.6 * s);
    pad = static_cast<int>(0.1 * s);
    const int n = data->wrapper->PlayerCount();
    vindle::Opt o;
    o.X = ow - 1;
    o.Y = oh / 2;
    o.Width = imgSize + 2 * pad;
    o.Height = n * imgSize + (n + 1) * pad;
    o.Anchor = vindle::RM;
    o.Border = 0;
    // No fill colour is set unless the mouse was over the column.
    if (mouseAbove) o.FillColor = vindlew::Grey1;
    o.Visible = true;
    return o;
}

void CompactInfobox::Update(const vindle::Input& in) {
    mouseAbove = in.IsMouseAbove();
    if (in.Touches().empty()) return;
    // The text panel is held weakly; if it no longer exists the touch does nothing.
    if (auto box = data->infobox.lock()) box->Show();
}

void CompactInfobox::Draw(Image& dst) {
    const Resources& res = *data->res;
    const auto& frames = boarddraw::ColoredFrames();
    const int x = dst.Width() / 2;
    for (int k = 0; k < data->wrapper->PlayerCount(); k++) {
        // The centre of disc k: with pad 5 and discs of 50, disc 1 is centred at 5 * 2 + 50 + 25 =
        // 85.
        const int y = (k + 1) * pad + k * imgSize + imgSize / 2;
        // Frames are looked up by player index; a player without one gets no frame.
        if (auto frame = frames.find(k); frame != frames.end()) {
            drawSquare(dst, frame->second, x, y, vindle::MM, imgSize);
        }
        const Player& p = data->wrapper->PlayerAt(k);
        if (const Image* img = SmallStateImage(p, res)) drawSquare(dst, *img, x, y, vindle::MM, smallImgSize);
        if (p.Feelings() == PlayerFeelings::Draw) drawSquare(dst, res.ImgWantDraw, x, y, vindle::MM, smallImgSize);
        if (data->you == k) {
            const auto [left, top] = vindle::anchoredXYFloat(x, y, vindle::MM, imgSize, imgSize);
            // A 4-pixel square at the top-left corner of the user's disc.
            drawSquare(dst, res.ImgBlackPixel, left, top, vindle::LT, 4);
        }
    }
}

}  // namespace zarvok::game
