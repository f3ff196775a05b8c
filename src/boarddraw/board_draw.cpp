/*
 * Draws the game map: edges, nodes with their soldiers and markers, and chevrons of planned moves.
 * Init loads the pictures and font once into a static BoardResources, including the node picture
 * recoloured per owner through Recolour, and the drawing functions and GetFonters read from it.
 * Each drawing entry point calls camera.SetOutDim on its target before converting positions, then
 * places pictures through drawImage, text at rounded pixels and shapes offset by the screen's
 * bounds. EdgeLayer keeps DrawEdges' output and copies it until its inputs change, while
 * HelpArrows and ChoiceMarkers only compute positions, so they can be used without drawing.
 */
#include "boarddraw/board_draw.h"

#include <cmath>
#include <numbers>
#include <string>

#include "boarddraw/colors.h"
#include "boarddraw_resources.h"
#include "platform/vector.h"
#include "vindle/draw.h"
#include "vindle/load.h"

namespace zarvok::boarddraw {

namespace {

using vindle::Anchor;

constexpr platform::Color kBlack = platform::Black;
constexpr double kGroupSize = 0.6;      // a group on the way, a small marker
constexpr double kGroupDistance = 0.5;  // from the node's centre
constexpr double kArrowStep = 0.17;     // between the chevrons of a run

// The point at distance t from a toward b.
VecF along(VecF a, VecF b, double t) {
    // Example: a = (0,0), b = (3,4), t = 0.5 gives d = 5 and the point (0.3, 0.4); t is not
    // clamped, so values beyond d or below zero give points past b or behind a.
    const double d = a.GetDistance(b);
    // Equal points return a, so the division below never meets a zero distance.
    if (d == 0) return a;
    return a.Plus(b.Minus(a).Mult(t / d));
}

// From +x toward +y, clockwise on screen, as the map measures directions.
double direction(VecF a, VecF b) { return utils::GetAngle(a, b); }

// A game point as a pixel of the view, rounded with halves away from zero
// (text is placed relative to the screen's own top-left corner).
std::pair<int, int> pixel(const vindle::Camera& camera, VecF p) {
    const auto [x, y] = camera.GameToPixels1(p.X, p.Y);
    return {static_cast<int>(std::round(x)), static_cast<int>(std::round(y))};
}

// A game point in the screen's own coordinates, where shapes are drawn (a
// sub-image starts where it lies in its parent).
std::pair<double, double> shapePoint(const Image& screen, const vindle::Camera& camera, VecF p) {
    const auto [x, y] = camera.GameToPixels1(p.X, p.Y);
    return {x + screen.Bounds().MinX, y + screen.Bounds().MinY};
}

void drawImage(Image& screen, const vindle::Camera& camera, const Image& img, VecF at, double size, double angle,
               float shade = 1) {
    auto options = camera.Dio(img, at.X, at.Y, Anchor::MM, size, size, angle);
    // Shade multiplies red, green and blue but keeps alpha at 1, so 0.7 darkens a selected node
    // without making it see-through.
    options.Scale = {shade, shade, shade, 1};
    vindle::Draw1(screen, img, options);
}

void number(Image& screen, const vindle::Camera& camera, const vindlew::Fonter& f, VecF at, const std::string& text,
            Anchor anchor) {
    const auto [x, y] = pixel(camera, at);
    f.Text(screen, text, x, y, anchor, 0, 0, kBlack);
}

// num in fonter f, centred at distance t from p toward q.
void numberBetween(Image& screen, const vindle::Camera& camera, const vindlew::Fonter& f, VecF p, VecF q, int num,
                   double t) {
    number(screen, camera, f, along(p, q, t), std::to_string(num), Anchor::MM);
}

}  // namespace

Image Recolour(const Image& node, platform::Color colour) {
    // Pixel by pixel: drawing the picture over a transparent one would round
    // the soft rim's colours.
    std::vector<platform::Color> pixels = node.ReadPixels();
    for (platform::Color& c : pixels) {
        if (TakesOwnerColour(c)) c = colour;
    }
    Image out = Image::New(node.Width(), node.Height());
    out.WritePixels(pixels);
    return out;
}

const BoardResources& Init() {
    // A function-local static: the lambda runs on the first call only and every later call returns
    // the same object.
    static const BoardResources resources = [] {
        const auto& tree = resources::boarddraw_resources();
        BoardResources r;
        r.node = vindle::LoadImage(tree, "node.png");
        r.bannedNode = vindle::LoadImage(tree, "bannedNode.png");
        r.arrow1 = vindle::LoadImage(tree, "arrow1.png");
        r.arrow2 = vindle::LoadImage(tree, "arrow2.png");
        r.numbers = vindle::LoadFont(tree, "glyphora.ttf");
        // Key -1 keeps the node picture uncoloured; DrawNode uses it for unowned nodes and for the
        // marker of repeated selections.
        r.coloredFrames[-1] = r.node;
        // Keys 0..5 follow RgbsOwners; DrawNode looks frames up with at, so any other owner id
        // throws std::out_of_range.
        for (int pid = 0; pid < static_cast<int>(RgbsOwners().size()); pid++) {
            r.coloredFrames[pid] = Recolour(r.node, RgbsOwners()[static_cast<std::size_t>(pid)]);
        }
        return r;
    }();
    return resources;
}

const std::map<int, Image>& ColoredFrames() { return Init().coloredFrames; }

std::vector<std::shared_ptr<vindlew::Fonter>> GetFonters(const vindle::Camera& camera) {
    std::vector<std::shared_ptr<vindlew::Fonter>> fonters;
    // soldierNumbers and DrawNode index this vector by position, so the order of these shares must
    // not change.
    for (double share : {0.7, 0.4, 0.5}) {
        // The camera is captured by reference and its zoom is read on each call, so text follows
        // zooming; at zoom 2 the first fonter asks for 1.4.
        fonters.push_back(vindlew::NewFonter(Init().numbers, [&camera, share](int, int) {
            return share * camera.GetZoom();
        }));
    }
    return fonters;
}

void DrawEdges(Image& screen, vindle::Camera& camera, const std::vector<VecF>& nodes,
               const std::vector<std::vector<bool>>& matrix) {
    camera.SetOutDim(screen);
    const double width = camera.GameToPixelsSize(0.1);
    // Only pairs with j > i are visited, so each edge is drawn once and only the upper triangle of
    // matrix is read.
    for (std::size_t i = 0; i < nodes.size(); i++) {
        for (std::size_t j = i + 1; j < nodes.size(); j++) {
            if (!matrix[i][j]) continue;
            const auto [x0, y0] = shapePoint(screen, camera, nodes[i]);
            const auto [x1, y1] = shapePoint(screen, camera, nodes[j]);
            platform::StrokeLine(screen, x0, y0, x1, y1, width, kBlack, true);
        }
    }
}

void EdgeLayer::Draw(Image& screen, vindle::Camera& camera, const std::vector<VecF>& nodes,
                     const std::vector<std::vector<bool>>& matrix, platform::Color background) {
    const int w = screen.Width(), h = screen.Height();
    if (w <= 0 || h <= 0) return;
    camera.SetOutDim(screen);
    // The same view: the same zoom, and the point the layer was drawn for
    // still at its pixel (the camera may have moved its anchor without moving).
    const VecF at = camera.GameToPixels2(game_);
    // A change in size, zoom, anchor, background, nodes or edges forces a redraw; the zoom is
    // compared exactly, the anchor to within 1e-6 pixel.
    const bool same = layer_.Valid() && layer_.Width() == w && layer_.Height() == h && camera.GetZoom() == zoom_ &&
                      std::abs(at.X - pixels_.X) < 1e-6 && std::abs(at.Y - pixels_.Y) < 1e-6 &&
                      background == background_ && nodes == nodes_ && matrix == matrix_;
    if (!same) {
        if (!layer_.Valid() || layer_.Width() != w || layer_.Height() != h) layer_ = Image::New(w, h);
        layer_.Fill(background);
        DrawEdges(layer_, camera, nodes, matrix);
        // DrawEdges pointed the camera at the layer; pointing it back at the screen before storing
        // the anchor keeps the stored pixel in the same terms as the check above.
        camera.SetOutDim(screen);
        zoom_ = camera.GetZoom();
        game_ = camera.GamePoint();
        pixels_ = camera.PixelPoint();
        background_ = background;
        nodes_ = nodes;
        matrix_ = matrix;
    }
    screen.CopyFrom(layer_, screen.Bounds().MinX, screen.Bounds().MinY);
}

namespace {

void soldierNumbers(Image& screen, const vindle::Camera& camera,
                    const std::vector<std::shared_ptr<vindlew::Fonter>>& fonters, VecF pos, int soldiers,
                    int creating) {
    const std::string plus = "+" + std::to_string(creating);
    if (soldiers == 0 && creating == 0) return;
    // Examples: 0 standing and 3 created gives "+3" centred in the small font; 5 and 2 gives "5"
    // ending at the centre and "+2" with its lower left corner there; 5 and 0 gives "5" centred.
    if (soldiers == 0) {
        number(screen, camera, *fonters[1], pos, plus, Anchor::MM);
    } else if (creating != 0) {
        number(screen, camera, *fonters[0], pos, std::to_string(soldiers), Anchor::RM);
        number(screen, camera, *fonters[1], pos, plus, Anchor::LB);
    } else {
        number(screen, camera, *fonters[0], pos, std::to_string(soldiers), Anchor::MM);
    }
}

}  // namespace

void DrawNode(Image& screen, vindle::Camera& camera, const std::vector<std::shared_ptr<vindlew::Fonter>>& fonters,
              VecF pos, const NodeLook& look) {
    const auto& frames = ColoredFrames();
    camera.SetOutDim(screen);
    // The city disc comes first so the node picture lies over it: radius 0.65, white, with a black
    // outline 0.1 wide.
    if (look.city) {
        const auto [x, y] = shapePoint(screen, camera, pos);
        platform::FillCircle(screen, x, y, camera.GameToPixelsSize(0.65), platform::White, false);
        platform::StrokeCircle(screen, x, y, camera.GameToPixelsSize(0.65), camera.GameToPixelsSize(0.1), kBlack,
                               true);
    }
    drawImage(screen, camera, frames.at(look.pid), pos, 1, 0, look.selected ? 0.7f : 1.f);
    if (look.banned) {
        drawImage(screen, camera, Init().bannedNode, pos, 1, 0);
    }
    if (look.pointingArrowAngle) {
        const double a = *look.pointingArrowAngle;
        // Placed 0.75 from the centre in direction a and rotated by a; arrow2 points to -x, so it
        // faces back toward the node.
        drawImage(screen, camera, Init().arrow2, pos.Plus(VecF{std::cos(a), std::sin(a)}.Mult(0.75)), 0.5, a);
    }
    if (look.selectedMoreTimes != 0) {
        const VecF upRight = pos.Plus(VecF{1, -1});
        drawImage(screen, camera, frames.at(-1), along(pos, upRight, kGroupDistance), kGroupSize, 0);
        numberBetween(screen, camera, *fonters[2], pos, upRight, look.selectedMoreTimes, kGroupDistance);
    }
    int soldiers = look.soldiers;
    for (const Outgoing& group : look.outgoing) {
        drawImage(screen, camera, frames.at(look.pid), along(pos, group.Dest, kGroupDistance), kGroupSize,
                  direction(pos, group.Dest));
        numberBetween(screen, camera, *fonters[2], pos, group.Dest, group.Num, kGroupDistance);
        // Leaving soldiers are subtracted, so a node with 10 sending groups of 3 and 4 shows 3.
        soldiers -= group.Num;
    }
    soldierNumbers(screen, camera, fonters, pos, soldiers, look.creating);
    if (look.whoChosePlayers) {
        const auto& who = *look.whoChosePlayers;
        const auto places = ChoiceMarkers(pos, who.size());
        for (std::size_t k = 0; k < who.size(); k++) {
            drawImage(screen, camera, frames.at(who[k]), places[k].at, kGroupSize, 0);
        }
    }
}

std::vector<Placed> ChoiceMarkers(VecF pos, std::size_t n) {
    std::vector<Placed> out;
    for (std::size_t k = 0; k < n; k++) {
        // Equal steps of 2π/n from +x: n = 4 gives 0, π/2, π, 3π/2, i.e. right, below, left, above
        // on screen. n = 0 returns an empty vector without dividing.
        const double a = static_cast<double>(k) * 2 * std::numbers::pi / static_cast<double>(n);
        out.push_back({pos.Plus(VecF{std::cos(a), std::sin(a)}.Mult(kGroupDistance)), 0});
    }
    return out;
}

namespace {

// k chevrons from p toward q, their middle at share c of the edge.
void arrowRun(std::vector<Placed>& out, VecF p, VecF q, int k, double c) {
    const double d = p.GetDistance(q);
    const double angle = direction(p, q);
    for (int i = 0; i < k; i++) {
        // t is a distance from p, centred on c·d with chevrons 0.17 apart; d = 2, c = 0.5, k = 3
        // gives t = 0.83, 1.0, 1.17.
        const double t = c * d - kArrowStep * (k - 1) / 2 + kArrowStep * i;
        out.push_back({along(p, q, t), angle});
    }
}

}  // namespace

std::vector<Placed> HelpArrows(const std::vector<VecF>& nodes, const std::vector<std::vector<int>>& moveMatrix) {
    std::vector<Placed> out;
    for (std::size_t a = 0; a < nodes.size(); a++) {
        for (std::size_t b = a + 1; b < nodes.size(); b++) {
            const int m = moveMatrix[a][b];
            const int r = moveMatrix[b][a];
            // With moves both ways each run is centred 35% from its own start, so the two runs sit
            // on opposite halves; a single direction is centred at 50%.
            if (m != 0 && r != 0) {
                arrowRun(out, nodes[a], nodes[b], m, 0.35);
                arrowRun(out, nodes[b], nodes[a], r, 0.35);
            } else if (m != 0) {
                arrowRun(out, nodes[a], nodes[b], m, 0.5);
            } else if (r != 0) {
                arrowRun(out, nodes[b], nodes[a], r, 0.5);
            }
        }
    }
    return out;
}

void DrawHelpArrows(Image& screen, vindle::Camera& camera, const std::vector<VecF>& nodes,
                    const std::vector<std::vector<int>>& moveMatrix) {
    camera.SetOutDim(screen);
    for (const Placed& p : HelpArrows(nodes, moveMatrix)) {
        drawImage(screen, camera, Init().arrow1, p.at, kGroupSize, p.angle);
    }
}

}  // namespace zarvok::boarddraw
