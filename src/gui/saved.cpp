#include "gui/controller.h"

namespace zarvok::gui {

// The saved games screen arrives with the replays.
void loadSavedGamesScn(Controller&) {}

}  // namespace zarvok::gui
