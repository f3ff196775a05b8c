/*
 * Draws the board through the shared core driver and turns touches into the board's gestures or
 * into camera moves. The first layout builds the camera to fit every node and hands it to the
 * driver; until then Update and Draw do nothing. Each tick Update starts at most one node gesture
 * and one pan, advances the gesture with the node now under its touch, applies wheel zoom and then
 * pulls the map back if it has left the view. A gesture reaches the board only when it ends, as
 * Tap, Holded or Draged; while it runs, Draw shows it as a pie or a line.
 */
#include "game/map_leaf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/input.h"
#include "platform/vector.h"
#include "utils/errors.h"

namespace zarvok::game {

using corewrapper::PlayerState;
using utils::VecF;

namespace {

// The hold indicator: red at half opacity.
constexpr platform::Color kHoldColour{255, 0, 0, 128};
// One wheel notch zooms as much as one press of a zoom button.
constexpr double kWheelStep = 1.1;

// A user who has already marked ready (PlayingReady) counts as not playing, so no gesture starts
// and a running one is dropped.
bool playing(const corewrapper::Player* you) { return you && you->State() == PlayerState::Playing; }

}  // namespace

MapLeaf::MapLeaf(std::shared_ptr<Shared> d)
    : data(std::move(d)),
      nodes(data->coreDriver->GetNodesAsVecF()),
      stateFonter(vindlew::NewFonter(data->res->TextFont, vindlew::NiceScaler(0.06, 0.05))) {}

vindle::Opt MapLeaf::Layout(int width, int height) {
    // The camera is made only on the first layout; later layouts keep its pan and zoom and only
    // record the new size. The node bounds are also computed only here, and keepReachable relies
    // on them.
    if (!data->camera) {
        minX = minY = std::numeric_limits<double>::infinity();
        maxX = maxY = -std::numeric_limits<double>::infinity();
        for (const VecF& n : nodes) {
            minX = std::min(minX, n.X);
            minY = std::min(minY, n.Y);
            maxX = std::max(maxX, n.X);
            maxY = std::max(maxY, n.Y);
        }
        // Fits the node bounds plus 10 game units (5 on each side) into the view: nodes spanning
        // 90 by 40 units on an 800 by 600 view give min(800 / 100, 600 / 50) = 8.
        const double zoom = std::min(width / (maxX - minX + 10), height / (maxY - minY + 10));
        data->camera = std::make_shared<vindle::Camera>(VecF{(minX + maxX) / 2, (minY + maxY) / 2},
                                                        VecF{width * 0.5, height * 0.5}, zoom);
        data->coreDriver->Init(data->camera);
    }
    w = width;
    h = height;
    vindle::Opt o;
    o.X = 0;
    o.Y = 0;
    o.Width = width;
    o.Height = height;
    o.Anchor = vindle::LT;
    o.Border = 0;
    o.FillColor = platform::White;
    o.Visible = true;
    return o;
}

std::optional<int> MapLeaf::NodeAt(VecF viewPixel) const {
    // The hit radius is in game units, so its size on screen follows the zoom.
    const VecF g = data->camera->PixelsToGame2(viewPixel);
    std::optional<int> best;
    double bestDist = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const double d = std::hypot(nodes[i].X - g.X, nodes[i].Y - g.Y);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    if (!best || bestDist > nodeSize) return std::nullopt;
    return best;
}

void MapLeaf::Update(const vindle::Input& in) {
    if (!data->camera) return;  // not laid out yet
    const corewrapper::Player* you = data->You();
    // A touch on a node may only start a gesture, never a pan, even when the user cannot play;
    // only a touch between nodes pans. One gesture and one pan run at a time, and other touches
    // are ignored until they end.
    for (const vindle::LTouch& t : in.Touches()) {
        if (const auto nid = NodeAt(t.VecF())) {
            if (playing(you) && !nodeTouch) nodeTouch = NodeTouch{t, NodeTouch::Press, *nid, 0};
        } else if (!cameraTouch) {
            cameraTouch.emplace(*data->camera, t);
        }
    }
    // In a replay there is no user, and no gesture can exist. If the user stops playing
    // mid-gesture, the gesture is dropped without telling the board.
    if (you) {
        if (playing(you) && nodeTouch) {
            if (!advance(*nodeTouch, NodeAt(nodeTouch->touch.VecF()))) nodeTouch.reset();
        } else {
            nodeTouch.reset();
        }
    }
    if (cameraTouch && !cameraTouch->Update()) cameraTouch.reset();
    wheelZoom(in);
    stateFonter->Update(w, h);
    // Clamps after the pan and the wheel zoom, so the frame is drawn with the corrected camera.
    keepReachable();
}

// Dereferences the user's id, so it must only run while there is a user. holding counts
// consecutive ticks over the starting node and drops to 0 on any tick the touch is elsewhere. The
// checks use ==, so a press resting past tick 20 on a node that cannot be held stays a press and
// becomes a tap when released.
bool MapLeaf::advance(NodeTouch& g, std::optional<int> under) {
    const int pid = *data->you;
    const bool over = under == g.nid;
    g.holding = over ? g.holding + 1 : 0;
    CoreInterface& board = *data->coreDriver;
    // A touch that left its node drags on when the node may send soldiers.
    auto leftNode = [&] {
        // Off its node with no drag allowed, the gesture ends and the board is not called.
        if (!board.Draggable(pid, g.nid)) return false;
        g.t = NodeTouch::Drag;
        return true;
    };
    switch (g.t) {
        case NodeTouch::Press:
            if (g.touch.Released()) {
                board.Tap(pid, g.nid);
                return false;
            }
            if (over) {
                if (g.holding == holdingStarts && board.Holdable(pid, g.nid)) g.t = NodeTouch::Hold;
                return true;
            }
            return leftNode();
        case NodeTouch::Hold:
            // Releasing before holdingStops cancels the hold, and nothing is sent.
            if (g.touch.Released()) return false;
            if (over) {
                if (g.holding == holdingStops) {
                    // At 60 ticks of resting the hold fires without waiting for the release.
                    board.Holded(pid, g.nid);
                    return false;
                }
                return true;
            }
            return leftNode();
        case NodeTouch::Drag:
            if (g.touch.Released()) {
                // Released between nodes, the drag is dropped; released on its own starting node,
                // the board still gets Draged with both ends equal.
                if (under) board.Draged(pid, g.nid, *under);
                return false;
            }
            // A finger that returns to its node and rests there holds it.
            if (g.holding == holdingStarts && board.Holdable(pid, g.nid)) g.t = NodeTouch::Hold;
            return true;
        default:
            throw ProgrammingError("never happen");
    }
}

void MapLeaf::wheelZoom(const vindle::Input& in) {
    // The factor is 1.1 per notch: 2 notches zoom by 1.21 and -1 by about 0.91.
    if (!in.IsMouseAbove()) return;
    const platform::InputState& keys = data->vindleController.Keys();
    const double notches = keys.WheelY();
    if (notches == 0) return;
    const auto [cx, cy] = keys.CursorPosition();
    data->camera->ZoomAt({static_cast<double>(cx), static_cast<double>(cy)}, std::pow(kWheelStep, notches));
}

void MapLeaf::keepReachable() {
    // The inner box is the node bounds shrunk by the 5-unit margin. Its top-left corner may not
    // pass the right or bottom edge and its bottom-right corner may not pass the left or top edge,
    // so part of the map stays in view. Each Jump moves the whole map, so the position is
    // recomputed before the next check.
    vindle::Camera& c = *data->camera;
    const VecF inner0{minX + 5, minY + 5}, inner1{maxX - 5, maxY - 5};
    VecF p = c.GameToPixels2(inner0);
    if (p.X > w) c.Jump(inner0, {static_cast<double>(w), p.Y});
    p = c.GameToPixels2(inner0);
    if (p.Y > h) c.Jump(inner0, {p.X, static_cast<double>(h)});
    p = c.GameToPixels2(inner1);
    if (p.X < 0) c.Jump(inner1, {0, p.Y});
    p = c.GameToPixels2(inner1);
    if (p.Y < 0) c.Jump(inner1, {p.X, 0});
}

std::string MapLeaf::StateLabel() const {
    // currState counts half steps: even values are board states, odd ones the step after a state,
    // marked '+'. With 11 states, currState 7 gives "3+/10"; currState 20 or 21 is state 10, the
    // latest, so the driver's phase text is shown instead, or nothing when it has none.
    const int states = data->coreDriver->HistoryBoardStates();
    const int cs = data->currState;
    if (states == cs / 2 + 1) {
        const auto [text, ok] = data->coreDriver->StateStr();
        return ok ? text : std::string();
    }
    return std::to_string(cs / 2) + (cs % 2 ? "+" : "") + "/" + std::to_string(states - 1);
}

void MapLeaf::Draw(vindle::Image& dst) {
    if (!data->camera) return;
    vindle::Camera& c = *data->camera;
    // The board is drawn at state currState / 2, flagged when currState is odd.
    data->coreDriver->Draw(dst, c, data->currState / 2, data->currState % 2 == 1);
    if (nodeTouch && nodeTouch->t != NodeTouch::Press) {
        const platform::Rect b = dst.Bounds();
        const VecF at = c.GameToPixels2(nodes[static_cast<std::size_t>(nodeTouch->nid)]);
        if (nodeTouch->t == NodeTouch::Hold) {
            if (b.MinX != 0 || b.MinY != 0) {
                throw ProgrammingError("BUG!!, the code assumes that the image starts at (0,0) - DrawTriangles");
            }
            // Empty at holdingStarts, a full disc from 52 ticks on.
            constexpr double pi = std::numbers::pi;
            // The end angle grows by pi/16 a tick from -pi/2 at tick 20, so at 36 ticks it reaches
            // pi/2 and half the disc is filled; the radius is half a node in pixels.
            const double end = std::min(nodeTouch->holding * pi / 16 - 7 * pi / 4, 3 * pi / 2);
            platform::FillPie(dst, at.X, at.Y, nodeSize * c.GetZoom() * 0.5, -pi / 2, end, kHoldColour);
        } else {
            // A line from the starting node to the finger, 0.2 game units thick.
            const VecF to = nodeTouch->touch.VecF();
            platform::StrokeLine(dst, b.MinX + at.X, b.MinY + at.Y, b.MinX + to.X, b.MinY + to.Y, 0.2 * c.GetZoom(),
                                 platform::Black);
        }
    }
    const std::string label = StateLabel();
    if (!label.empty()) stateFonter->Text(dst, label, dst.Width() / 2, 0, vindle::MT, 0, 0.25, platform::Black);
}

std::shared_ptr<MapLeaf> NewMapLeaf(std::shared_ptr<Shared> data) { return std::make_shared<MapLeaf>(std::move(data)); }

}  // namespace zarvok::game
