#pragma once

// The map view: the bottom layer of the game screen. It owns the camera,
// turns presses on nodes into the board's gestures (tap, hold, drag to
// another node) and presses between nodes into camera drags, keeps the map
// on screen, zooms with the mouse wheel and labels the state shown.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/shared.h"
#include "utils/vecf.h"
#include "vindle/camera.h"
#include "vindle/tree.h"
#include "vindlew/fonter.h"

namespace zarvok::game {

// A press that rests on its node this many ticks may become a hold; the hold
// completes at holdingStops (one second at 60 ticks per second).
inline constexpr int holdingStarts = 20;
inline constexpr int holdingStops = 60;

// One press that began on a node.
struct NodeTouch {
    enum Kind { Press = 0, Hold = 1, Drag = 2 };
    vindle::LTouch touch;
    int t = Press;  // a press may still become a tap
    int nid = -1;   // where it began
    int holding = 0;  // ticks the touch has stayed over that node without a break
};

class MapLeaf : public vindle::LeafInterface {
public:
    explicit MapLeaf(std::shared_ptr<Shared> data);

    vindle::Opt Layout(int w, int h) override;
    void Update(const vindle::Input& in) override;
    void Draw(vindle::Image& dst) override;

    // The node under a point of the view (pixels relative to its corner):
    // the nearest one (the first of equals), none farther than a node's size.
    std::optional<int> NodeAt(utils::VecF viewPixel) const;
    // The label over the map: the phase on the latest state, else the
    // history position ("3+/10").
    std::string StateLabel() const;
    const std::optional<NodeTouch>& Gesture() const { return nodeTouch; }
    bool Panning() const { return cameraTouch.has_value(); }

    static constexpr double nodeSize = 1.0;  // a node is 1 game unit across; also the hit radius

private:
    // Moves the gesture on by one tick with the node now under its touch;
    // false when the gesture has ended.
    bool advance(NodeTouch& g, std::optional<int> under);
    void keepReachable();
    void wheelZoom(const vindle::Input& in);

    std::shared_ptr<Shared> data;
    std::vector<utils::VecF> nodes;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::shared_ptr<vindlew::Fonter> stateFonter;
    std::optional<vindle::CameraTouch> cameraTouch;
    std::optional<NodeTouch> nodeTouch;
    int w = 0, h = 0;
};

std::shared_ptr<MapLeaf> NewMapLeaf(std::shared_ptr<Shared> data);

}  // namespace zarvok::game
