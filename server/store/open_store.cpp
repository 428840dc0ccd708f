/*
 * Picks the store by the URL's prefix, matched case-sensitively: either PostgreSQL scheme opens
 * PgStore, and any other string goes unchanged to SqliteStore.
 */
#include <string_view>

#include "server/store/pg_store.h"
#include "server/store/sqlite_store.h"
#include "server/store/store.h"

namespace server {

std::unique_ptr<Store> openStore(const std::string& url, std::string& error) {
    for (std::string_view scheme : {"postgresql://", "postgres://"})
        if (std::string_view(url).starts_with(scheme)) return PgStore::open(url, error);
    return SqliteStore::open(url, error);
}

}  // namespace server
