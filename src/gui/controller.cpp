/*
 * Runs the application's screens and its one server connection. Each Update first releases the
 * screens retired on the previous tick and returns any layout a button action queued; otherwise it
 * pumps the client, handing each message through receiveMsg to the current receiver, then runs the
 * current screen's updater and returns whatever layout loadNextScene queued meanwhile.
 * loadNextScene swaps receiver and updater and parks the replaced ones until the next Update, so
 * code still running inside them is not destroyed. A protocol violation makes receiveMsg ignore
 * the rest of the tick's messages and makes Update kill the client. The same file builds the start
 * screen, the connection-error screen and the shared widgets.
 */
#include "gui/controller.h"

#include <cmath>
#include <iostream>

#include "utils/errors.h"
#include "utils/random.h"
#include "vindle/load.h"
#include "vindlew/fonter.h"
#include "vindlew/text.h"

namespace zarvok::gui {

using vindle::GeomBox;

namespace {

// Built once so every box here gets the same optional colour; the selector's text box passes
// nullopt instead.
const auto kWhite = std::optional<platform::Color>(platform::White);

}  // namespace

vindle::SizeFunc layoutScaler() { return vindle::NiceScaler(0.75, 0.1, 0.2); }

vindle::Bopt SelectorRow(double offset) {
    return vindle::NewBopt(
        [offset](int W, int H) {
            const auto [w, h] = layoutScaler()(W, H);
            // offset counts row heights from the centre and is truncated toward zero: offset -1.5
            // with h = 40 gives y = H/2 - 60.
            return GeomBox{W / 2, H / 2 + static_cast<int>(offset * h), w, h};
        },
        vindle::MM, 0, kWhite, true);
}

Controller::Controller(ControllerArgs args, const platform::EmbeddedTree& tree)
    : client(args.ServerAdress, args.TestingEnv),
      resources(tree),
      guiFont(vindle::LoadFont(tree, "fonts/dejavu_sans_mono_1.ttf")),
      backArrowImg(vindle::LoadImage(tree, "back_arrow.png")),
      openBrowser(std::move(args.OpenBrowser)),
      nextGameSeed(args.Seed),
      serverAddress(std::move(args.ServerAdress)),
      savedGamesPath(std::move(args.SavedGamesPath)),
      rulesUrl(std::move(args.RulesUrl)),
      webUrl(std::move(args.WebUrl)),
      recordPath(std::move(args.RecordPath)),
      out(&std::cout) {}

std::shared_ptr<vindle::Root> Controller::Init(vindle::VindleController vc) {
    vindleController = vc;
    return getInitScn();
}

std::shared_ptr<vindle::Root> Controller::Update() {
    // Released only now, when none of the retired screens' actions can still be running.
    retired_.reset();
    retiredReceiver_.reset();
    // A layout queued between ticks by a button action is shown first; the connection waits for
    // the next call.
    if (newLayout) return std::exchange(newLayout, nullptr);
    if (client.Mode() != connection::ClientControllerMode::Dead) {
        // Cleared per call, so a violation only drops messages handed out by this one
        // client.Update.
        violated_ = false;
        const bool open = client.Update([this](server::ServerToClient m) { receiveMsg(std::move(m)); });
        // The mode is checked again because a receiver may already have closed the connection
        // itself.
        if (violated_ && client.Mode() != connection::ClientControllerMode::Dead) client.Kill();
        violated_ = false;
        // A Dead client or a closed stream both lead straight back to connecting, which shows the
        // login screen or the error.
        if (client.Mode() == connection::ClientControllerMode::Dead || !open) {
            // The connection ended (or was dropped): open it again at once.
            loadConnectingScn();
        }
    }
    if (updater) {
        // The screen may replace itself (and its updater) while it runs.
        auto current = updater;
        current->update(*this);
    }
    // exchange clears newLayout so the same root is never returned twice.
    return std::exchange(newLayout, nullptr);
}

void Controller::loadNextScene(std::shared_ptr<MsgUpdaterInterface> receiver, std::shared_ptr<UpdaterInterface> u,
                               std::shared_ptr<vindle::Root> root) {
    // Parked only when actually replaced; reloading with the same updater leaves retired_ as it
    // was.
    if (updater != u) retired_ = std::move(updater);
    if (msgUpdater != receiver) retiredReceiver_ = std::move(msgUpdater);
    msgUpdater = std::move(receiver);
    updater = std::move(u);
    newLayout = std::move(root);
}

void Controller::receiveMsg(server::ServerToClient m) {
    if (violated_) return;  // the connection goes; what followed is not read
    // Screens built with no receiver (the start and error screens) treat any message as
    // unexpected.
    if (!msgUpdater) {
        protocolViolation(m);
        return;
    }
    // The receiver may replace itself while it runs.
    auto current = msgUpdater;
    // Same reason as in Update: the receiver may switch the screen while msgUpdate runs.
    current->msgUpdate(*this, std::move(m));
}

void Controller::protocolViolation(const server::ServerToClient& m) {
    // The kind only: a message may carry an account or a whole game.
    protocolViolation("a message of kind " + std::to_string(static_cast<int>(m.T)) + " that this screen does not expect");
}

void Controller::protocolViolation(const std::string& what) {
    // Only the first violation of a tick is logged; later ones, and the messages after it, are
    // ignored.
    if (violated_) return;
    violated_ = true;
    std::cerr << "zarvok: the server sent " << what << "; reconnecting\n";
}

int64_t Controller::nextGameSeedAndUpdate() {
    const int64_t seed = nextGameSeed;
    // The first game uses args.Seed; every later one takes NextSeed of the one before.
    nextGameSeed = utils::NextSeed(seed);
    *out << "seed: " << seed << std::endl;
    return seed;
}

void Controller::loadInitScn() { loadNextScene(nullptr, nullptr, getInitScn()); }

std::shared_ptr<vindle::Root> Controller::getInitScn() {
    auto root = vindle::NewRoot(platform::White);
    auto fonter = vindlew::NewFonter(guiFont, vindlew::HeightScaler(0.5));
    // One button of the column: `steps` button heights (truncated) from the middle.
    auto button = [&](const std::string& label, double steps, bool active, vindlew::Action action) {
        auto b = vindlew::NewTextButton(label, fonter, std::move(action),
                                        vindle::NewBopt(
                                            [steps](int W, int H) {
                                                const auto [w, h] = vindle::NiceScaler(0.8, 0.1, 0.2)(W, H);
                                                // Steps -3, -1.5, 0, 1.5, 3 place the five buttons
                                                // one and a half heights apart, centred on the
                                                // screen.
                                                return GeomBox{W / 2, H / 2 + static_cast<int>(steps * h), w, h};
                                            },
                                            vindle::MM, 3, kWhite, true));
        b->SetActived(active);
        root->AddLeaf(b);
    };
    // Offline is always active; each other button is inactive when its setting is empty.
    button("Offline", -3, true, [this] { loadNewSingleScn(*this); });
    button("Online", -1.5, !serverAddress.empty(), [this] { loadConnectingScn(); });
    button("Saved Games", 0, !savedGamesPath.empty(), [this] { loadSavedGamesScn(*this); });
    button("Rules↪", 1.5, !rulesUrl.empty(), [this] {
        // Without an openBrowser function the link buttons do nothing.
        if (openBrowser) openBrowser(rulesUrl);
    });
    button("Website↪", 3, !webUrl.empty(), [this] {
        if (openBrowser) openBrowser(webUrl);
    });
    return root;
}

void Controller::loadConnectingScn() {
    // Any live connection is killed first, so a new attempt never runs beside an old one.
    if (client.Mode() != connection::ClientControllerMode::Dead) client.Kill();
    const std::optional<std::string> error = client.TryConnect();
    // TryConnect returns error text only on failure; on success the login screen takes over.
    if (!error) {
        loadLoginScn2(*this);
        return;
    }
    auto root = vindle::NewRoot(platform::White);
    auto text = vindlew::NewDynamicText(guiFont, 0.025, 1.0,
                                        vindle::NewBopt(
                                            [](int W, int H) {
                                                return GeomBox{W / 2, H / 2, 2 * W / 3, 0};
                                            },
                                            vindle::MM, 2, kWhite, true));
    text->Text = *error;
    root->AddLeaf(text);
    root->AddLeaf(makeBackButton([this] { loadInitScn(); }));
    // No receiver and no updater: the error screen is static until its back button returns to the
    // start screen.
    loadNextScene(nullptr, nullptr, root);
}

void Controller::closeConnection() {
    if (client.Mode() != connection::ClientControllerMode::Dead) client.Kill();
}

bool Controller::sendIn(const server::ClientToServer& m,
                        std::initializer_list<connection::ClientControllerMode> modes) {
    // Modes are tried in order; the message is sent at most once, on the first match.
    for (const auto mode : modes) {
        if (client.Mode() == mode) {
            client.Send(m);
            return true;
        }
    }
    return false;
}

std::shared_ptr<vindlew::Button> Controller::makeBackButton(vindlew::Action action) {
    return vindlew::NewImageButton(backArrowImg, std::move(action),
                                   vindle::NewBopt(
                                       [](int W, int H) {
                                           const auto [w, h] = vindle::QuadraticScaler(0.008, 1.0)(W, H);
                                           // Anchored by its top-left corner at the window's
                                           // origin.
                                           return GeomBox{0, 0, w, h};
                                       },
                                       vindle::LT, 2, kWhite, true));
}

namespace {

// A selector row: the shown value and the arrows that move it.
struct Selector {
    std::vector<std::string> values;
    int index = 0;
    std::string label;
    std::shared_ptr<vindlew::Text> text;
    std::shared_ptr<vindlew::Button> prev, next;

    void show() {
        // The label is a prefix: label "Size: " with value "M" shows "Size: M".
        text->Content = label + values[static_cast<std::size_t>(index)];
        // An arrow is hidden at its end of the list: with three values and index 2, ">"
        // disappears.
        prev->Bopt.Visible = index > 0;
        next->Bopt.Visible = index + 1 < static_cast<int>(values.size());
    }
};

}  // namespace

std::pair<std::shared_ptr<vindle::Layout>, std::function<std::string()>> Controller::newSelector(
    double offset, const std::string& label, std::vector<std::string> values, int index) {
    // Rejected early because show() and the getter index values directly.
    if (values.empty() || index < 0 || index >= static_cast<int>(values.size())) {
        throw ProgrammingError("wrongly initialized");
    }
    auto row = vindle::NewLayout(SelectorRow(offset));
    auto s = std::make_shared<Selector>();
    s->values = std::move(values);
    s->index = index;
    s->label = label;
    s->text = vindlew::NewText("", vindlew::NewFonter(guiFont, vindlew::HeightScaler(0.3)), vindle::LM, 0, 0,
                               platform::Black,
                               vindle::NewBopt([](int w, int h) { return GeomBox{0, 0, w, h}; }, vindle::LT, 0,
                                               std::nullopt, true));
    auto arrowFonter = vindlew::NewFonter(guiFont, vindlew::HeightScaler(0.7));
    auto arrow = [&](const std::string& face, bool right, vindlew::Action action) {
        return vindlew::NewTextButton(face, arrowFonter, std::move(action),
                                      vindle::NewBopt(
                                          [right](int w, int h) {
                                              const int side = static_cast<int>(0.7 * h);
                                              // Square arrows of side 0.7 h, anchored at their
                                              // right middle: with w = 300 and h = 50, ">" ends at
                                              // x 299 and "<" ends at 265, just left of it.
                                              return GeomBox{right ? w - 1 : w - side, h / 2, side, side};
                                          },
                                          vindle::RM, 1, kWhite, true));
    };
    // The getter owns the selector; the arrows only reach it while it lives.
    std::weak_ptr<Selector> weak = s;
    s->next = arrow(">", true, [weak] {
        if (auto self = weak.lock()) {
            // Clamped again, so the index stays in range even when the action runs at the end of
            // the list.
            if (self->index + 1 < static_cast<int>(self->values.size())) ++self->index;
            self->show();
        }
    });
    s->prev = arrow("<", false, [weak] {
        if (auto self = weak.lock()) {
            if (self->index > 0) --self->index;
            self->show();
        }
    });
    s->show();
    row->AddLeaf(s->text);
    row->AddLeaf(s->prev);
    row->AddLeaf(s->next);
    // The getter's capture is the selector's owning reference; once the getter is gone, the
    // arrows' weak pointers fail and they do nothing.
    return {row, [s] { return s->values[static_cast<std::size_t>(s->index)]; }};
}

std::shared_ptr<vindlew::Button> Controller::newBoardNextButton(double offset, vindlew::Action action) {
    return vindlew::NewTextButton("Start", vindlew::NewFonter(guiFont, vindlew::HeightScaler(0.6)), std::move(action),
                                  vindle::NewBopt(
                                      [offset](int W, int H) {
                                          const auto [w, h] = layoutScaler()(W, H);
                                          // Same centre and height as a selector row, but 0.8 of
                                          // its width.
                                          return GeomBox{W / 2, H / 2 + static_cast<int>(offset * h),
                                                         static_cast<int>(0.8 * w), h};
                                      },
                                      vindle::MM, 3, kWhite, true));
}

// Reads the game's fonts and pictures anew from the embedded tree on each call.
game::Resources Controller::loadGameResources() const { return game::loadGameResources(resources); }

}  // namespace zarvok::gui
