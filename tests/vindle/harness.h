#pragma once

// A small scene for headless tests: leaves that record what they see and a
// controller that serves roots on demand.

#include <functional>
#include <memory>
#include <vector>

#include "platform/headless.h"
#include "vindle/game.h"

namespace zarvok::vindle::testing {

// A box at a fixed place and size.
inline Bopt Box(int x, int y, int w, int h, Anchor a = LT, int border = 0,
                std::optional<Color> fill = std::nullopt) {
    return NewBopt([=](int, int) { return GeomBox{x, y, w, h}; }, a, border, fill, true);
}

// A leaf that fills itself with one colour and records every update.
class Probe : public LeafInterface {
public:
    Probe(Bopt b, Color c) : bopt(std::move(b)), color(c) {}
    void Draw(Image& dst) override {
        ++draws;
        dst.Fill(color);
    }
    Opt Layout(int w, int h) override {
        lastAvail = {w, h};
        return bopt.Layout(w, h);
    }
    void Update(const Input& in) override {
        ++updates;
        availAtUpdates.push_back(lastAvail);
        mouseAbove = in.IsMouseAbove();
        focused = in.IsFocused();
        for (auto& t : in.Touches()) received.push_back(t);
    }

    Bopt bopt;
    Color color;
    int draws = 0;
    int updates = 0;
    bool mouseAbove = false;
    bool focused = false;
    std::pair<int, int> lastAvail{0, 0};
    std::vector<std::pair<int, int>> availAtUpdates;  // the layout each update saw
    std::vector<LTouch> received;
};

class Controller : public ControllerInterface {
public:
    explicit Controller(std::shared_ptr<Root> first) : first_(std::move(first)) {}
    std::shared_ptr<Root> Init(VindleController vc) override {
        this->vc.emplace(vc);
        return first_;
    }
    std::shared_ptr<Root> Update() override {
        ++updates;
        if (onUpdate) onUpdate();
        return std::exchange(next, nullptr);
    }

    std::shared_ptr<Root> next;  // handed over at the next Update
    std::function<void()> onUpdate;
    std::optional<VindleController> vc;
    int updates = 0;

private:
    std::shared_ptr<Root> first_;
};

// A headless screen running one game over a root.
struct Scene {
    explicit Scene(std::shared_ptr<Root> root, int w = 320, int h = 180)
        : screen(w, h), controller(std::move(root)), game(controller, nullptr) {}
    void Frame() { screen.Frame(game); }
    VindleController vc() { return *controller.vc; }
    platform::Color At(int x, int y) { return screen.Pixel(x, y); }
    void Click(int x, int y) {
        screen.MoveMouse(x, y);
        screen.PressMouse();
        Frame();
        screen.ReleaseMouse();
        Frame();
    }

    platform::Headless screen;
    Controller controller;
    Game game;
};

}  // namespace zarvok::vindle::testing
