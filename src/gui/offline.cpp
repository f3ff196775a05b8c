#include "gui/controller.h"

namespace zarvok::gui {

// The new single game screen arrives with the offline games.
void loadNewSingleScn(Controller&) {}

}  // namespace zarvok::gui
