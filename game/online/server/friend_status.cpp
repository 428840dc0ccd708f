// A friend's status line on the friends screen and its profile panel.
#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/online/server/online_records.h"

namespace game {

// Writes the status into the caller's buffer and returns it: codes 1 to 3 give fixed words, any
// other code the time since the friend was seen, rounded down to whole units.
const char* FriendEntry::statusText(char* buffer, std::size_t size) const {
    if (buffer == nullptr || size == 0) return "";
    switch (status) {
        case 1: std::snprintf(buffer, size, "%s", engine::tr("w menu")); return buffer;
        case 2: std::snprintf(buffer, size, "%s", engine::tr("gra ze znajomym")); return buffer;
        case 3: std::snprintf(buffer, size, "%s", engine::tr("w wyprawie")); return buffer;
        default: break;
    }
    const unsigned m = minutesSinceSeen;
    // 1500 minutes still read as 25 hours and 2880 as 2 days, while 0 reads as 1 minute.
    if (m < 60)
        std::snprintf(buffer, size, engine::tr("był(a) %u min temu"), std::max(m, 1u));
    else if (m < 2880)
        std::snprintf(buffer, size, engine::tr("był(a) %u godz. temu"), m / 60);
    else
        std::snprintf(buffer, size, engine::tr("był(a) %u dni temu"), m / 1440);
    return buffer;
}

}  // namespace game
