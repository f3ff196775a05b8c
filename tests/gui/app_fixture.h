#pragma once

// The application on a headless screen, driven through its real controller
// with synthetic input: the fixture of the application's tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui/controller.h"
#include "gui_resources.h"
#include "platform/headless.h"
#include "vindle/game.h"
#include "vindlew/button.h"
#include "vindlew/text.h"

namespace zarvok::gui::testing {

// The one display of this test process: pictures must not outlive it.
inline platform::Headless& Display() {
    static platform::Headless display(960, 540);
    return display;
}

// Every leaf of a tree, in drawing order, with its component.
inline void Leaves(const vindle::Children& nodes, std::vector<const vindle::component*>& out) {
    for (const auto& c : nodes) {
        if (!c->lastOpt.Visible) continue;
        if (c->leaf) out.push_back(c.get());
        if (c->layout) Leaves(c->layout->Childs(), out);
    }
}

inline const vindle::component* leafOfImpl(const vindle::Children& nodes, const vindle::LeafInterface* leaf) {
    for (const auto& c : nodes) {
        if (c->leaf.get() == leaf) return c.get();
        if (c->layout) {
            if (const auto* f = leafOfImpl(c->layout->Childs(), leaf)) return f;
        }
    }
    return nullptr;
}

class App : public ::testing::Test {
protected:
    static constexpr int W = 960, H = 540;

    void start(ControllerArgs args = {}) {
        display.Resize(W, H);
        display.ReleaseMouse();  // a press left open by an earlier test ends here
        loop.reset();
        c = std::make_unique<Controller>(std::move(args), resources::gui_resources());
        c->out = &out;
        c->clockMs = [this] { return now; };
        loop = std::make_unique<vindle::Game>(*c, nullptr);
        frame();
    }
    // One frame; the clock moves on by tickMs.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            now += tickMs;
            display.Frame(*loop);
        }
    }
    std::vector<const vindle::component*> leaves() const {
        std::vector<const vindle::component*> out;
        Leaves(loop->root()->Childs(), out);
        return out;
    }
    // The visible text button with this label, or null.
    const vindle::component* button(const std::string& label) const {
        for (const auto* c : leaves()) {
            if (auto* b = dynamic_cast<vindlew::Button*>(c->leaf.get()); b && b->Text == label) return c;
        }
        return nullptr;
    }
    vindlew::Button& buttonWidget(const std::string& label) const {
        const auto* c = button(label);
        if (!c) throw std::runtime_error("no button " + label);
        return *dynamic_cast<vindlew::Button*>(c->leaf.get());
    }
    // Where a widget of the shown tree is.
    const vindle::component* leafOf(const std::shared_ptr<vindle::LeafInterface>& leaf) const {
        return leafOfImpl(loop->root()->Childs(), leaf.get());
    }
    static std::pair<int, int> centre(const vindle::component* c) { return {(c->x1 + c->x2) / 2, (c->y1 + c->y2) / 2}; }
    // A click, and one more frame so that what it changed is laid out.
    void clickAt(std::pair<int, int> at) {
        display.MoveMouse(at.first, at.second);
        display.PressMouse();
        frame();
        display.ReleaseMouse();
        frame(2);
    }
    void click(const std::string& label) {
        const auto* b = button(label);
        ASSERT_NE(b, nullptr) << label;
        clickAt(centre(b));
    }
    // The texts of the visible Text leaves.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto* c : leaves()) {
            if (auto* t = dynamic_cast<vindlew::Text*>(c->leaf.get())) out.push_back(t->Content);
        }
        return out;
    }
    template <class T>
    std::shared_ptr<T> screen() const {
        return std::dynamic_pointer_cast<T>(c->updater);
    }
    // Presses ">" or "<" of the selector row whose text starts with label.
    void moveSelector(const std::string& label, const std::string& arrow) {
        for (const auto* row : leaves()) {
            auto* t = dynamic_cast<vindlew::Text*>(row->leaf.get());
            if (!t || t->Content.rfind(label, 0) != 0) continue;
            for (const auto* b : leaves()) {
                auto* bw = dynamic_cast<vindlew::Button*>(b->leaf.get());
                if (bw && bw->Text == arrow && b->y1 >= row->y1 && b->y2 <= row->y2) {
                    clickAt(centre(b));
                    return;
                }
            }
        }
        FAIL() << "no " << arrow << " on " << label;
    }
    std::string selectorText(const std::string& label) const {
        for (const std::string& t : texts()) {
            if (t.rfind(label, 0) == 0) return t;
        }
        return "";
    }

    platform::Headless& display = Display();
    std::unique_ptr<Controller> c;
    std::unique_ptr<vindle::Game> loop;
    std::ostringstream out;
    int64_t now = 1'700'000'000'000;
    int64_t tickMs = 17;
    std::function<std::string()> getter;
};

}  // namespace zarvok::gui::testing
