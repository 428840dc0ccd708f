/*
 * Folds only A to Z, so "Ab_9" becomes "ab_9" whatever the locale.
 */
#include "server/store/store.h"

namespace server {

std::string nickKey(std::string_view nick) {
    std::string key(nick);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace server
