/*
 * Names the feelings and history-entry kinds and checks whether raw integers lie within each
 * enum's defined values; the naming functions throw on anything else.
 */
#include "corewrapper/enums.h"

#include "utils/errors.h"

namespace zarvok::corewrapper {

std::string String(PlayerFeelings f) {
    switch (f) {
        case PlayerFeelings::WantBlood:
            return "WantBlood";
        case PlayerFeelings::Draw:
            return "Draw";
        case PlayerFeelings::Surrender:
            return "Surrender";
    }
    throw ProgrammingError("no such feelings");
}

std::string String(WrapperMsgT t) {
    static const char* const names[] = {"InfoT", "AsyncUpdateT", "SyncUpdateT", "ServerKilledPlayersT"};
    // The range check guards the array index: names follows enumerator order 0..3, so a value cast
    // from outside would read past its end.
    if (!KnownWrapperMsgT(static_cast<int64_t>(t))) {
        throw ProgrammingError("no such option");
    }
    return names[static_cast<int>(t)];
}

bool KnownGameMode(int64_t v) { return v == 0 || v == 1; }
bool KnownTimeMode(int64_t v) { return v >= 0 && v <= 2; }
bool KnownFeelings(int64_t v) { return v >= 0 && v <= 2; }
bool KnownPlayerMsgType(int64_t v) { return v == 0 || v == 1; }
bool KnownWrapperMsgT(int64_t v) { return v >= 0 && v <= 3; }

}  // namespace zarvok::corewrapper
