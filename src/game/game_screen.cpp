/*
 * Builds the game screen's widgets and runs its per-tick logic over one Shared record holding the
 * wrapper, the local player's id, the board view and the history position. NewGame makes that
 * record, creates the view with NewBoardView, lays out the map, zoom, panels, Next, clock, history
 * arrows, menu and help widgets, and binds their actions to Game methods. GuiUpdate runs each
 * tick: it handles keys, closes the menu, enables or disables buttons from the player's state and
 * the viewed position, refreshes the tutorial text and clock, then calls the view's Update.
 * data->currState ranges over 0..2n-2 for n history states. NewStateDetected and SetYou both drop
 * the order being composed.
 */
#include "game/game_screen.h"

#include <cinttypes>
#include <cstdio>

#include "game/panels.h"
#include "platform/input.h"
#include "vindle/geometry.h"
#include "vindlew/fonter.h"

namespace zarvok::game {

using corewrapper::PlayerFeelings;
using corewrapper::PlayerState;
using vindle::Bopt;
using vindle::GeomBox;

namespace {

// Plus multiplies the zoom by this and minus divides by it, so one press of each returns to the
// same zoom.
constexpr double kZoomStep = 1.1;

// A box of the given size placed by one point.
Bopt Placed(std::function<GeomBox(int, int)> geom, vindle::Anchor a, int border, std::optional<platform::Color> fill,
            bool visible = true) {
    return vindle::NewBopt(std::move(geom), a, border, fill, visible);
}

// The side of every square button: min(0.1 W, 0.08 H), truncated.
int ButtonSide(int W, int H) { return vindle::NiceScaler(0.1, 0.08, 1.0)(W, H).first; }

}  // namespace

// Minutes are not wrapped into hours: 125 gives "02:05" and 6000 gives "100:00". The buffer is
// wide enough for any int64 pair.
std::string ClockText(int64_t seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
    return buf;
}

// Null when the screen has no local player, for example while watching; every action below checks
// for this first.
corewrapper::Player* Game::you() const { return data->you ? &data->wrapper->PlayerAt(*data->you) : nullptr; }

void Game::submit() {
    corewrapper::Player* p = you();
    if (!p) return;
    // An order that may not be submitted yet is not sent, so pressing Next or a stale click does
    // nothing.
    const auto [text, ok] = data->coreDriver->GetMoveBuffer(p->Id());
    if (ok && setBuffer) setBuffer(*p, text);
}

void Game::offerDraw() {
    corewrapper::Player* p = you();
    if (!p || !setFeelings) return;
    // Offer draw toggles between wanting blood and offering a draw; a player who has surrendered
    // stays surrendered.
    switch (p->Feelings()) {
        case PlayerFeelings::WantBlood:
            setFeelings(*p, PlayerFeelings::Draw);
            break;
        case PlayerFeelings::Draw:
            setFeelings(*p, PlayerFeelings::WantBlood);
            break;
        case PlayerFeelings::Surrender:
            break;
    }
}

void Game::step(int by) {
    // Positions run from 0 to 2n-2, two per history state except the last: with n = 3, last is 4.
    // A step that would leave this range is ignored, so the arrows stop at both ends.
    const int last = 2 * data->coreDriver->HistoryBoardStates() - 2;
    const int to = data->currState + by;
    if (to >= 0 && to <= last) data->currState = to;
}

// Keys a player expects beyond the pointer: Escape opens and closes the
// menu, Left and Right step through the history as the arrows do. True when
// Escape opened the menu in this tick.
bool Game::keys() {
    const platform::InputState& in = data->vindleController.Keys();
    // Escape toggles the menu even while it is open, so a second press closes it.
    if (in.IsKeyJustPressed(platform::Key::Escape)) {
        openMenu->Value = !openMenu->Value;
        if (openMenu->Value) {
            // As if the menu button had been pressed: it holds the focus, so
            // the menu stays open until a press lands elsewhere.
            data->vindleController.SetFocused(openMenu.get());
            return true;
        }
    }
    // While the menu is open the history arrows are inert. If Escape closed it in this tick, Left
    // and Right still act in the same tick.
    if (openMenu->Value) return false;
    // The buttons' activation state from the previous GuiUpdate guards the keys, so a key never
    // steps where the arrow button could not.
    if (in.IsKeyJustPressed(platform::Key::Left) && backwards->Activated()) step(-1);
    if (in.IsKeyJustPressed(platform::Key::Right) && forwards->Activated()) step(+1);
    return false;
}

void Game::GuiUpdate() {
    const bool openedByKey = keys();
    // 1. A press anywhere but on the menu or its button closes the menu.
    if (openMenu->Value && !openedByKey && !openMenu->Focused() && !menuLayout->IsMeOrMyDescandantFocused()) {
        openMenu->Value = false;
    }
    menuBopt->Visible = openMenu->Value;

    // 2.
    const corewrapper::Player* p = you();
    CoreInterface& board = *data->coreDriver;
    // ok is false without a local player, so the Next button cannot light up for a spectator.
    const bool ok = p && board.GetMoveBuffer(p->Id()).second;
    const int n = board.HistoryBoardStates();
    const bool alive = p && p->State() != PlayerState::Dead;
    // Any state other than Playing counts as ready. That includes Dead, which alive already
    // excludes wherever ready is used.
    const bool ready = p && p->State() != PlayerState::Playing;
    // Only the last position, 2n-2, is the live state; every earlier one is history.
    const bool viewingHistory = data->currState < 2 * n - 2;

    // 3.
    nextButton->SetActived(ok && alive && !ready && !viewingHistory);
    surrenderButton->SetActived(alive);
    offerDrawButton->SetActived(alive);

    // 4.
    const bool tutorialOn = openTutorialBox->Val();
    tutorialHoldButton->Bopt.Visible = tutorialOn;
    // Turning the tutorial switch off also hides a box that the help button may have left shown.
    if (!tutorialOn) tutorialBox->Bopt.Visible = false;

    // 5.
    tutorialBox->Text = TutorialText(viewingHistory, data->wrapper->End(), alive, ready);

    // 6.
    backwards->SetActived(data->currState > 0);
    forwards->SetActived(viewingHistory);

    // 7.
    const bool clock = p && p->Time() > 0 && p->State() != PlayerState::Dead;
    time->Bopt.Visible = clock;
    if (clock) time->Content = ClockText(p->Time());

    // 8.
    board.Update();
}

std::string Game::TutorialText(bool viewingHistory, bool end, bool alive, bool ready) const {
    std::string s;
    // The history branch is checked first, so a finished game or a dead player viewed back in
    // history still gets the history hints.
    if (viewingHistory) {
        s = "Now you are viewing the history.\n\n"
            "To change the viewed state, use the arrows in the left down corner.\n\n"
            "The right panel shows the information from the actual state.\n\n"
            "Repeatedly click on the right arrow to return to the actual state.\n\n";
        if (alive && !ready) s += "YOU ARE NOW PLAYING!, return to the actual state to submit moves.\n";
        return s;
    }
    s = "The current board state is \"" + data->coreDriver->StateStr().first + "\".\n\n";
    if (end) return s + "The game ends here.\n";
    if (!alive) return s + "You are dead the game ends here for you.\n\n";
    if (ready) return s + "You are ready, wait till other players submit their moves.\n\n";
    // Each paragraph of the current phase's hint is followed by a blank line.
    for (const std::string& paragraph : data->coreDriver->TutorialText()) s += paragraph + "\n\n";
    return s + "To submit the move click next button.\n\n";
}

void Game::NewStateDetected() {
    data->coreDriver->ResetMoveBuffer();
    const int n = data->coreDriver->HistoryBoardStates();
    // This moves only a viewer who was at the previous last position, assuming one new state. For
    // example, n goes from 3 to 4, the last position goes from 4 to 6, and currState 4 follows to
    // 6. A viewer further back in history stays where they were.
    if (data->currState + 4 == 2 * n) data->currState += 2;
}

void Game::SetYou(std::optional<int> pid) {
    // The order being composed belongs to the previous player, so it is dropped before switching.
    data->coreDriver->ResetMoveBuffer();
    data->you = pid;
}

std::pair<std::shared_ptr<Game>, std::shared_ptr<vindle::Root>> NewGame(
    std::shared_ptr<const Resources> res, vindle::VindleController vc, std::shared_ptr<corewrapper::Wrapper> wrapper,
    std::optional<int> you, SetFeelingsFn setFeelings, SetBufferFn setBuffer, ExitFn exitGame, bool showTime,
    bool showElo) {
    auto data = std::make_shared<Shared>();
    data->wrapper = std::move(wrapper);
    data->you = you;
    // NewBoardView throws when the wrapper's board has no view, so NewGame fails before any widget
    // is built.
    data->coreDriver = NewBoardView(*data->wrapper);
    data->res = res;
    data->vindleController = vc;

    auto g = std::make_shared<Game>();
    g->data = data;
    g->setFeelings = std::move(setFeelings);
    g->setBuffer = std::move(setBuffer);
    g->exitGame = std::move(exitGame);
    // The widgets' lambdas hold this raw pointer rather than a shared one, so they do not keep the
    // Game alive themselves.
    Game* self = g.get();  // the widgets' actions live no longer than the screen

    auto root = vindle::NewRoot(platform::White);
    const auto white = std::optional<platform::Color>(platform::White);

    // 1. The map.
    g->mapView = NewMapLeaf(data);
    root->AddLeaf(g->mapView);

    // 2, 3. Zoom buttons in the top right corner.
    root->AddLeaf(vindlew::NewImageButton(
        res->ImgZoomPlus, [data] { data->camera->Zoom(kZoomStep); },
        Placed(
            [](int W, int H) {
                const int s = ButtonSide(W, H);
                // The plus button is anchored at its top-right corner on the window's right edge.
                // The minus button sits one button width to its left.
                return GeomBox{W - 1, 0, s, s};
            },
            vindle::RT, 0, std::nullopt)));
    root->AddLeaf(vindlew::NewImageButton(
        res->ImgZoomMinus, [data] { data->camera->Zoom(1 / kZoomStep); },
        Placed(
            [](int W, int H) {
                const int s = ButtonSide(W, H);
                return GeomBox{W - s - 1, 0, s, s};
            },
            vindle::RT, 0, std::nullopt)));

    // 4, 5. The player panels: the disc column opens the text panel over it.
    g->infobox = NewInfobox(data, showTime, showElo);
    data->infobox = g->infobox;
    g->compactInfobox = NewCompactInfobox(data);
    root->AddLeaf(g->compactInfobox);
    root->AddLeaf(g->infobox);

    // 6. "Next" in the bottom right corner, 7. the clock just above it.
    auto bigBox = [](int W, int H, int up) {
        // Next and the clock are 2b wide and b high, with b = 1.2 × ButtonSide. At 1000×800 the
        // side is 64 and b is 76, so Next is anchored at (999, 799) and the clock, one b higher,
        // at (999, 723).
        const int b = static_cast<int>(1.2 * ButtonSide(W, H));
        return GeomBox{W - 1, H - 1 - up * b, 2 * b, b};
    };
    g->nextButton = vindlew::NewTextButton(
        "Next", vindlew::NewFonter(res->TextFont, vindlew::HeightScaler(0.6)), [self] { self->submit(); },
        Placed([bigBox](int W, int H) { return bigBox(W, H, 0); }, vindle::RB, 2, white));
    root->AddLeaf(g->nextButton);
    g->time = vindlew::NewText("ti:me", vindlew::NewFonter(res->TextFont, vindlew::HeightScaler(0.55)), vindle::MB, 0,
                               -0.2, platform::Black,
                               Placed([bigBox](int W, int H) { return bigBox(W, H, 1); }, vindle::RB, 0, std::nullopt));
    root->AddLeaf(g->time);

    // 8, 9. The arrows through the history, bottom left.
    g->backwards = vindlew::NewImageButton(res->ImgPrevious, [self] { self->step(-1); },
                                           Placed(
                                               [](int W, int H) {
                                                   const int s = ButtonSide(W, H);
                                                   return GeomBox{0, H - 1, s, s};
                                               },
                                               vindle::LB, 2, white));
    root->AddLeaf(g->backwards);
    g->forwards = vindlew::NewImageButton(res->ImgNext, [self] { self->step(+1); },
                                          Placed(
                                              [](int W, int H) {
                                                  const int s = ButtonSide(W, H);
                                                  // The forward arrow starts 2 pixels before the back
                                                  // arrow's right edge.
                                                  return GeomBox{s - 2, H - 1, s, s};
                                              },
                                              vindle::LB, 2, white));
    root->AddLeaf(g->forwards);

    // 10. The menu button, 11. the help button beside it.
    g->openMenu = vindlew::NewCheckImageButton(res->ImgButtonOpenMenu, Placed(
                                                                           [](int W, int H) {
                                                                               const int s = ButtonSide(W, H);
                                                                               return GeomBox{0, 0, s, s};
                                                                           },
                                                                           vindle::LT, 0, std::nullopt));
    root->AddLeaf(g->openMenu);
    g->tutorialHoldButton = vindlew::NewHoldButton(
        res->ImgHelp, [self] { self->tutorialBox->Bopt.Visible = true; },
        [self] { self->tutorialBox->Bopt.Visible = false; },
        Placed(
            [](int W, int H) {
                const int s = ButtonSide(W, H);
                // The help button sits one button width right of the menu button at the top-left
                // corner.
                return GeomBox{s, 0, s, s};
            },
            vindle::LT, 0, std::nullopt));
    root->AddLeaf(g->tutorialHoldButton);

    // 12. The tutorial box in the middle, hidden until the help button is held.
    g->tutorialBox = vindlew::NewDynamicText(res->TextFont, 0.02, 1, Placed(
                                                                          [](int W, int H) {
                                                                              return GeomBox{W / 2, H / 2,
                                                                                             static_cast<int>(0.8 * W),
                                                                                             0};
                                                                          },
                                                                          vindle::MM, 2, white, false));
    root->AddLeaf(g->tutorialBox);

    // 13. The menu.
    g->menuBopt = std::make_shared<Bopt>(Placed(
        [](int W, int H) {
            const auto [w, h] = vindle::NiceScaler(0.6, 0.6, 1.3)(W, H);
            return GeomBox{W / 2, H / 2, w, h};
        },
        vindle::MM, 2, white, false));
    g->menuLayout = vindle::NewLayout(g->menuBopt);
    auto row = [](int i) {
        return [i](int w, int h) {
            const auto [rw, rh] = vindle::FixedRationScalerH(0.12, 4, 1)(w, h);
            // Rows sit at 0.2 + 0.15 i of the menu height: 0.2, 0.35 and 0.5 for the three
            // buttons. The tutorial row is i = 4, at 0.8.
            return GeomBox{w / 2, static_cast<int>(h * (0.2 + 0.15 * i)), rw, rh};
        };
    };
    auto menuFonter = vindlew::NewFonter(res->TextFont, vindlew::HeightScaler(0.6));
    g->offerDrawButton =
        vindlew::NewTextButton("Offer draw", menuFonter, [self] { self->offerDraw(); }, Placed(row(0), vindle::MM, 2, white));
    g->surrenderButton = vindlew::NewTextButton(
        "Surrender", menuFonter,
        [self] {
            if (corewrapper::Player* p = self->you(); p && self->setFeelings) {
                self->setFeelings(*p, PlayerFeelings::Surrender);
            }
        },
        Placed(row(1), vindle::MM, 2, white));
    g->exitButton = vindlew::NewTextButton(
        "Exit", menuFonter,
        [self] {
            // Exiting counts as surrendering before the exit callback runs, if there is a local
            // player and a callback to tell.
            if (corewrapper::Player* p = self->you(); p && self->setFeelings) {
                self->setFeelings(*p, PlayerFeelings::Surrender);
            }
            if (self->exitGame) self->exitGame();
        },
        Placed(row(2), vindle::MM, 2, white));
    g->menuLayout->AddLeaf(g->offerDrawButton);
    g->menuLayout->AddLeaf(g->surrenderButton);
    g->menuLayout->AddLeaf(g->exitButton);

    auto tutorialRow = vindle::NewLayout(Placed(row(4), vindle::MM, 0, white));
    tutorialRow->AddLeaf(vindlew::NewText("Tutorial:", vindlew::NewFonter(res->TextFont, vindlew::HeightScaler(0.4)),
                                          vindle::LM, 1, 0, platform::Black,
                                          Placed(
                                              [](int r, int q) {
                                                  const auto [tw, th] = vindle::FixedRationScalerH(1.0, 5, 1)(r, q);
                                                  return GeomBox{0, 0, tw, th};
                                              },
                                              vindle::LT, 0, white)));
    // The switch is anchored at its top-right corner on the row's right edge, with a square side
    // of the row's height.
    g->openTutorialBox = vindlew::NewStateSwitch<bool>(Placed([](int r, int q) { return GeomBox{r - 1, 0, q, q}; },
                                                              vindle::RT, 0, white),
                                                       {false, true}, {res->ImgNok, res->ImgReady}, 1);
    tutorialRow->AddLeaf(g->openTutorialBox);
    g->menuLayout->AddLayout(tutorialRow);
    root->AddLayout(g->menuLayout);

    return {g, root};
}

}  // namespace zarvok::game
