/*
 * Lets the player name a saved game in the saved-games folder and replays it. load joins the
 * controller's folder to the typed name, ReadSavedGame turns each file problem into a short
 * reason, LoadGame rebuilds the game, and loadSavedGameScn hands it to the in-game screen. Any
 * failure keeps the user on the same screen and puts the reason on the red line. Each screen is
 * built by its load function and given to the controller through loadNextScene, and each update
 * forwards the frame to its widget.
 */
#include "gui/saved.h"

#include <filesystem>
#include <iostream>

#include "corewrapper/saved_file.h"
#include "vindlew/fonter.h"

namespace zarvok::gui {

using vindle::GeomBox;

namespace {

constexpr platform::Color kRed{200, 0, 0, 255};

// A box of the saved games screen: `rows` of two thirds of its height below
// the middle (negative: above).
vindle::Bopt Box(int rows, int border) {
    // The box's centre sits two thirds of a box height per row from the screen's middle: with h =
    // 90 and rows = 1 it is 60 pixels below the middle, and with rows = -1 it is 60 above.
    return vindle::NewBopt(
        [rows](int W, int H) {
            const auto [w, h] = vindle::NiceScaler(0.8, 0.1, 0.2)(W, H);
            return GeomBox{W / 2, H / 2 + rows * static_cast<int>(2 * h / 3), w, h};
        },
        vindle::MM, border, platform::White, true);
}

// The whole file, or why it cannot be read: only plain files are opened.
std::optional<std::string> ReadSavedGame(const std::string& path, std::string& why) {
    std::error_code ec;
    // The error_code form keeps a failing status from throwing; when it fails, the check below is
    // skipped and ReadSavedFile reports the problem instead.
    const auto status = std::filesystem::status(path, ec);
    // A path that exists but is not a regular file, such as a folder, is refused here without
    // being opened.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        why = "not a file";
        return std::nullopt;
    }
    corewrapper::SavedFile f = corewrapper::ReadSavedFile(path);
    switch (f.problem) {
        case corewrapper::FileProblem::None:
            return std::move(f.bytes);
        case corewrapper::FileProblem::Missing:
            // Missing keeps the reader's own detail; the other problems get fixed short wordings.
            why = f.detail;
            break;
        case corewrapper::FileProblem::Folder:
            why = "not a file";
            break;
        case corewrapper::FileProblem::TooLarge:
            why = "too large for a saved game";
            break;
        case corewrapper::FileProblem::Unreadable:
            why = "cannot be read";
            break;
    }
    return std::nullopt;
}

}  // namespace

void savedGamesScn::update(Controller&) { text->Update(); }

void savedGamesScn::load(Controller& c) {
    const std::string path = c.savedGamesPath + "/" + field->Text;
    // The line names the file as typed (its end, when long, so that the
    // line fits the screen); the folder is the player's setting.
    constexpr std::size_t kShown = 24;
    // With kShown = 24, a 30-character name shows as three dots and its last 21 characters, 24 in
    // all; a name of 24 characters or fewer is shown whole.
    const std::string& typed = field->Text;
    const std::string name =
        "\"" + (typed.size() > kShown ? "..." + typed.substr(typed.size() - (kShown - 3)) : typed) + "\"";
    std::string why;
    const auto bytes = ReadSavedGame(path, why);
    if (!bytes) {
        message->Content = name + ": " + why;
        return;
    }
    corewrapper::Loaded loaded = corewrapper::LoadGame(*bytes);
    if (!loaded.game) {
        message->Content = name + " is not a saved game";
        // The screen gets only the short name; the full path and the loader's error go to standard
        // error.
        std::cerr << "zarvok: " << path << " is not a saved game: " << loaded.error << "\n";
        return;
    }
    loadSavedGameScn(c, std::move(loaded.game));
}

void loadSavedGamesScn(Controller& c) {
    auto scn = std::make_shared<savedGamesScn>();
    auto root = vindle::NewRoot(platform::White);
    auto fonter = vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.5));
    savedGamesScn* self = scn.get();
    Controller* ctl = &c;
    // The button is made first because the field group is built around it; its callback holds raw
    // pointers to the scene and the controller, not a share of either.
    auto loadButton = vindlew::NewTextButton("Load", fonter, [self, ctl] { self->load(*ctl); }, Box(1, 3));
    scn->text = vindlew::NewTextFieldGroup(c.vindleController, loadButton);
    scn->field = scn->text->AddField("", fonter, "file name", false, Box(-1, 3));
    // The red line right under "Load", on the white of the screen.
    scn->message = vindlew::NewText("", vindlew::NewFonter(c.guiFont, vindlew::HeightScaler(0.3)), vindle::MM, 0, 0,
                                    kRed,
                                    vindle::NewBopt(
                                        [](int W, int H) {
                                            const auto [w, h] = vindle::NiceScaler(0.8, 0.1, 0.2)(W, H);
                                            // Full screen width, centred one box height below the
                                            // centre of the Load button.
                                            return GeomBox{W / 2, H / 2 + static_cast<int>(2 * h / 3) + h, W, h};
                                        },
                                        vindle::MM, 0, std::nullopt, true));
    root->AddLeaf(scn->field);
    root->AddLeaf(loadButton);
    root->AddLeaf(scn->message);
    root->AddLeaf(c.makeBackButton([ctl] { ctl->loadInitScn(); }));
    c.loadNextScene(nullptr, scn, root);
}

void savedGameScn::update(Controller&) { gameScn->GuiUpdate(); }

void loadSavedGameScn(Controller& c, std::shared_ptr<corewrapper::Wrapper> w) {
    auto scn = std::make_shared<savedGameScn>();
    Controller* ctl = &c;
    auto [g, root] = game::NewGame(std::make_shared<const game::Resources>(c.loadGameResources()),
                                   c.vindleController, std::move(w), std::nullopt, nullptr, nullptr,
                                   [ctl] { loadSavedGamesScn(*ctl); }, false, false);
    scn->gameScn = g;
    c.loadNextScene(nullptr, scn, root);
}

}  // namespace zarvok::gui
