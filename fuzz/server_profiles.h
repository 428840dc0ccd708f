#pragma once
// The profiles the server target's store holds, and its seeds log in with: id "pN", token "tN",
// friend code N times eight; the first a developer's.
#include <string>

#include "server/store/secrets.h"
#include "server/store/sqlite_store.h"

namespace fuzzsupport {

inline void addServerProfiles(server::SqliteStore& store) {
    const char* codes[] = {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC"};
    for (int i = 0; i < 3; ++i) {
        server::ProfileRecord p;
        p.id = "p" + std::to_string(i + 1);
        p.nick = "Gracz" + std::to_string(i + 1);
        p.code = codes[i];
        p.tokenHash = server::hashToken("t" + std::to_string(i + 1));
        p.developer = i == 0;
        store.createProfile(p);
    }
}

}  // namespace fuzzsupport
