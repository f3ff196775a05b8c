#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "coreutils/result.h"
#include "platform/image.h"
#include "platform/text.h"
#include "utils/vecf.h"
#include "vindle/camera.h"
#include "vindlew/fonter.h"

namespace zarvok::boarddraw {

using coreutils::Outgoing;
using platform::Image;
using utils::VecF;

// The pictures and the number font of the map, and the node picture in every
// owner's colour. Made once (Init) and kept for the whole program.
struct BoardResources {
    Image node;        // 200 x 200: light disc in a dark ring
    Image bannedNode;  // a cross
    Image arrow1;      // a chevron pointing to +x: one planned move
    Image arrow2;      // a small arrow pointing to -x: points at a node
    std::shared_ptr<const platform::Font> numbers;
    // Owner -> node picture: -1 the node nobody owns, 0..5 recoloured.
    std::map<int, Image> coloredFrames;
};

// Loads the pictures and makes the coloured nodes on the first call; later
// calls return the same. Needs the program's display (window or headless
// screen), which must outlive them.
const BoardResources& Init();
const std::map<int, Image>& ColoredFrames();

// The node picture with every light opaque pixel set to the colour.
Image Recolour(const Image& node, platform::Color colour);

// The three number fonters of a map, sized by the camera's zoom: 0 soldiers
// standing on a node (0.7), 1 soldiers being created (0.4), 2 numbers between
// nodes (0.5). Call each one's Update at the start of every draw. They read
// the camera, which must outlive them.
std::vector<std::shared_ptr<vindlew::Fonter>> GetFonters(const vindle::Camera& camera);

// Every edge of the symmetric adjacency matrix as a black line 0.1 wide.
void DrawEdges(Image& screen, vindle::Camera& camera, const std::vector<VecF>& nodes,
               const std::vector<std::vector<bool>>& matrix);

// The edges of a map over a plain background, drawn again only when the
// camera, the screen's size or the edges change and copied in between: the
// edges are the slowest part of a map to draw on the software renderer, and
// they stay put while the game goes on. Draw covers the whole screen with the
// background and the edges.
class EdgeLayer {
public:
    void Draw(Image& screen, vindle::Camera& camera, const std::vector<VecF>& nodes,
              const std::vector<std::vector<bool>>& matrix, platform::Color background);

private:
    Image layer_;
    VecF game_, pixels_;
    double zoom_ = 0;
    std::vector<VecF> nodes_;
    std::vector<std::vector<bool>> matrix_;
    platform::Color background_{};
};

// What a node shows beside its position.
struct NodeLook {
    int pid = -1;  // owner, -1 for none
    int soldiers = 0;
    int creating = 0;
    bool selected = false;
    int selectedMoreTimes = 0;  // 0 for none
    bool banned = false;
    std::vector<Outgoing> outgoing{};
    std::optional<std::vector<int>> whoChosePlayers{};
    std::optional<double> pointingArrowAngle{};  // radians; none for no arrow
    bool city = false;
};

// A node with everything on it, from the bottom up: the city's disc, the
// node, the cross, the arrow that points at it, the marker of repeated
// selections, the groups leaving it, its soldiers, the players who chose it.
void DrawNode(Image& screen, vindle::Camera& camera, const std::vector<std::shared_ptr<vindlew::Fonter>>& fonters,
              VecF pos, const NodeLook& look);

// Where a picture goes: its centre and its rotation (radians, clockwise).
struct Placed {
    VecF at;
    double angle = 0;
};
// The chevrons of planned moves, moveMatrix[a][b] of them from a toward b,
// 0.17 apart: centred on the edge, or at 35% of it from each end when moves
// go both ways.
std::vector<Placed> HelpArrows(const std::vector<VecF>& nodes, const std::vector<std::vector<int>>& moveMatrix);
// The markers of the n players who chose a node, the first to its right,
// then clockwise.
std::vector<Placed> ChoiceMarkers(VecF pos, std::size_t n);

// Chevrons of planned moves: moveMatrix[a][b] of them from a toward b.
void DrawHelpArrows(Image& screen, vindle::Camera& camera, const std::vector<VecF>& nodes,
                    const std::vector<std::vector<int>>& moveMatrix);

}  // namespace zarvok::boarddraw
