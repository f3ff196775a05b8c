#pragma once

// Saved games: a screen asking for a file name in the saved-games folder,
// and the replay of that game in the in-game screen without a player.

#include <memory>
#include <string>

#include "corewrapper/wrapper.h"
#include "game/game_screen.h"
#include "gui/controller.h"
#include "vindlew/text.h"
#include "vindlew/textfield.h"

namespace zarvok::gui {

struct savedGamesScn : UpdaterInterface {
    std::shared_ptr<vindlew::TextFieldGroup> text;
    std::shared_ptr<vindlew::TextField> field;
    // The red line under "Load" saying why the last file could not be opened.
    std::shared_ptr<vindlew::Text> message;

    void update(Controller& c) override;
    // "Load": the file named in the field, from the saved-games folder.
    void load(Controller& c);
};

struct savedGameScn : UpdaterInterface {
    std::shared_ptr<game::Game> gameScn;
    void update(Controller& c) override;
};

// The replay of a rebuilt game.
void loadSavedGameScn(Controller& c, std::shared_ptr<corewrapper::Wrapper> w);

}  // namespace zarvok::gui
