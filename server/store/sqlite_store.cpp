#include "server/store/sqlite_store.h"

#include <sqlite3.h>

#include <utility>

#include "server/store/friend_rules.h"

namespace server {

// One prepared statement, reset and cleared of its bindings after every use.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, const char* sql, std::string& error) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(stmt_); }
    // Runs a statement that returns no rows; true when it finished.
    bool run() {
        const int rc = step();
        reset();
        return rc == SQLITE_DONE;
    }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS profiles (
    id TEXT PRIMARY KEY,
    nick TEXT NOT NULL,
    nick_key TEXT NOT NULL UNIQUE,
    code TEXT NOT NULL UNIQUE,
    token_hash TEXT NOT NULL,
    runs INTEGER NOT NULL DEFAULT 0,
    best_time INTEGER NOT NULL DEFAULT 0,
    best_stage INTEGER NOT NULL DEFAULT 0,
    best_kills INTEGER NOT NULL DEFAULT 0,
    hero INTEGER NOT NULL DEFAULT 0,
    last_seen INTEGER NOT NULL DEFAULT 0,
    developer INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS friendships (
    a TEXT NOT NULL,
    b TEXT NOT NULL,
    PRIMARY KEY (a, b)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS friendships_b ON friendships (b);
CREATE TABLE IF NOT EXISTS friend_requests (
    from_id TEXT NOT NULL,
    to_id TEXT NOT NULL,
    created INTEGER NOT NULL,
    PRIMARY KEY (from_id, to_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS friend_requests_to ON friend_requests (to_id);
)sql";

constexpr const char* kProfileColumns =
    "id, nick, code, token_hash, runs, best_time, best_stage, best_kills, hero, last_seen, developer";

// A friendship is stored once, with the smaller id first.
std::pair<std::string_view, std::string_view> ordered(std::string_view a, std::string_view b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Friends (kind 0), then incoming (1) and outgoing (2) requests in the order they were made.
constexpr const char* kListsQuery =
    "SELECT 0, 0, id, nick, code, token_hash, runs, best_time, best_stage, best_kills, hero, last_seen, developer "
    "FROM profiles WHERE id IN (SELECT b FROM friendships WHERE a = ?1 UNION SELECT a FROM friendships WHERE b = ?1) "
    "UNION ALL SELECT 1, r.created, p.id, p.nick, '', '', 0, 0, 0, 0, 0, 0, 0 FROM friend_requests r "
    "JOIN profiles p ON p.id = r.from_id WHERE r.to_id = ?1 "
    "UNION ALL SELECT 2, r.created, p.id, p.nick, '', '', 0, 0, 0, 0, 0, 0, 0 FROM friend_requests r "
    "JOIN profiles p ON p.id = r.to_id WHERE r.from_id = ?1 "
    "ORDER BY 1, 2, 3";

// What a friend change of ?1 and ?2 reads first (?3, ?4: the two in stored order).
constexpr const char* kFriendStateQuery =
    "SELECT EXISTS (SELECT 1 FROM friendships WHERE a = ?3 AND b = ?4), "
    "(SELECT count(*) FROM friendships WHERE a = ?1) + (SELECT count(*) FROM friendships WHERE b = ?1), "
    "(SELECT count(*) FROM friendships WHERE a = ?2) + (SELECT count(*) FROM friendships WHERE b = ?2), "
    "EXISTS (SELECT 1 FROM friend_requests WHERE from_id = ?1 AND to_id = ?2), "
    "EXISTS (SELECT 1 FROM friend_requests WHERE from_id = ?2 AND to_id = ?1), "
    "(SELECT count(*) FROM friend_requests WHERE from_id = ?1), "
    "(SELECT count(*) FROM friend_requests WHERE to_id = ?2)";

}  // namespace

SqliteStore::SqliteStore(sqlite3* db) : db_(db) {}

SqliteStore::~SqliteStore() {
    // Statements first: the connection closes only once none is left.
    for (auto* statement : {&byId_, &byNick_, &byCode_, &insertProfile_, &updateStats_, &updateSeen_, &lists_,
                            &friendState_, &insertFriend_, &deleteFriend_, &insertRequest_, &deleteRequest_,
                            &setDeveloper_, &begin_, &commit_, &rollback_})
        statement->reset();
    sqlite3_close(db_);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "sqlite3_open_v2";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    sqlite3_busy_timeout(db, 2000);
    // WAL with NORMAL sync: a committed write survives the process being killed; only a power cut
    // could lose the last moments.
    if (!store->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;") ||
        !store->exec(kSchema)) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    if (!store->prepareAll(error)) return nullptr;
    return store;
}

bool SqliteStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool SqliteStore::prepareAll(std::string& error) {
    const std::string select = std::string("SELECT ") + kProfileColumns + " FROM profiles ";
    struct Entry {
        std::unique_ptr<Statement>& slot;
        std::string sql;
    };
    Entry entries[] = {
        {byId_, select + "WHERE id = ?1"},
        {byNick_, select + "WHERE nick_key = ?1"},
        {byCode_, select + "WHERE code = ?1"},
        {insertProfile_,
         "INSERT INTO profiles (id, nick, nick_key, code, token_hash, last_seen, developer) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"},
        {updateStats_,
         "UPDATE profiles SET runs = ?2, best_time = ?3, best_stage = ?4, best_kills = ?5, hero = ?6 WHERE id = ?1"},
        {updateSeen_, "UPDATE profiles SET last_seen = ?2 WHERE id = ?1"},
        {lists_, kListsQuery},
        {friendState_, kFriendStateQuery},
        {insertFriend_, "INSERT OR IGNORE INTO friendships (a, b) VALUES (?1, ?2)"},
        {deleteFriend_, "DELETE FROM friendships WHERE a = ?1 AND b = ?2"},
        // Requests keep the order they were made in: "created" counts up, it is not a clock.
        {insertRequest_, "INSERT OR IGNORE INTO friend_requests (from_id, to_id, created) "
                         "VALUES (?1, ?2, (SELECT coalesce(max(created), 0) + 1 FROM friend_requests))"},
        {deleteRequest_, "DELETE FROM friend_requests WHERE from_id = ?1 AND to_id = ?2"},
        {setDeveloper_, "UPDATE profiles SET developer = ?2 WHERE nick_key = ?1"},
        {begin_, "BEGIN IMMEDIATE"},
        {commit_, "COMMIT"},
        {rollback_, "ROLLBACK"},
    };
    for (Entry& e : entries) {
        e.slot = std::make_unique<Statement>(db_, e.sql.c_str(), error);
        if (!e.slot->valid()) return false;
    }
    return true;
}

namespace {

// The profile columns from `first` on.
ProfileRecord readProfile(const auto& row, int first = 0) {
    ProfileRecord p;
    p.id = row.text(first);
    p.nick = row.text(first + 1);
    p.code = row.text(first + 2);
    p.tokenHash = row.text(first + 3);
    p.stats.runs = static_cast<std::uint32_t>(row.integer(first + 4));
    p.stats.bestTimeSeconds = static_cast<std::uint32_t>(row.integer(first + 5));
    p.stats.bestStage = static_cast<std::uint8_t>(row.integer(first + 6));
    p.stats.bestKills = static_cast<std::uint32_t>(row.integer(first + 7));
    p.stats.hero = static_cast<std::uint8_t>(row.integer(first + 8));
    p.lastSeen = row.integer(first + 9);
    p.developer = row.integer(first + 10) != 0;
    return p;
}

}  // namespace

ProfileLookup SqliteStore::findOne(Statement& query, std::string_view value) {
    query.bind(1, value);
    ProfileLookup found;
    const int rc = query.step();
    if (rc == SQLITE_ROW)
        found.profile = readProfile(query);
    else
        found.failed = rc != SQLITE_DONE;
    query.reset();
    return found;
}

ProfileLookup SqliteStore::findProfile(std::string_view id) { return findOne(*byId_, id); }
ProfileLookup SqliteStore::findByNick(std::string_view nick) { return findOne(*byNick_, nickKey(nick)); }
ProfileLookup SqliteStore::findByCode(std::string_view code) { return findOne(*byCode_, code); }

CreateOutcome SqliteStore::createProfile(const ProfileRecord& p) {
    // The nick and the code are unique; tell which one collided so that a code can be drawn again.
    const ProfileLookup byNick = findByNick(p.nick);
    if (byNick.failed) return CreateOutcome::Failed;
    if (byNick.profile) return CreateOutcome::NickTaken;
    const ProfileLookup byCode = findByCode(p.code);
    if (byCode.failed) return CreateOutcome::Failed;
    if (byCode.profile) return CreateOutcome::CodeTaken;
    insertProfile_->bind(1, p.id).bind(2, p.nick).bind(3, nickKey(p.nick)).bind(4, p.code).bind(5, p.tokenHash);
    insertProfile_->bind(6, p.lastSeen).bind(7, std::int64_t{p.developer ? 1 : 0});
    const int rc = insertProfile_->step();
    insertProfile_->reset();
    if (rc == SQLITE_DONE) return CreateOutcome::Created;
    if (rc == SQLITE_CONSTRAINT) return findByNick(p.nick).profile ? CreateOutcome::NickTaken : CreateOutcome::CodeTaken;
    return CreateOutcome::Failed;
}

bool SqliteStore::saveStats(std::string_view id, const ProfileStats& s) {
    updateStats_->bind(1, id).bind(2, std::int64_t{s.runs}).bind(3, std::int64_t{s.bestTimeSeconds});
    updateStats_->bind(4, std::int64_t{s.bestStage}).bind(5, std::int64_t{s.bestKills}).bind(6, std::int64_t{s.hero});
    return updateStats_->run();
}

bool SqliteStore::saveLastSeen(std::string_view id, std::int64_t seconds) {
    return updateSeen_->bind(1, id).bind(2, seconds).run();
}

std::optional<FriendLists> SqliteStore::friendLists(std::string_view id) {
    FriendLists lists;
    lists_->bind(1, id);
    int rc;
    while ((rc = lists_->step()) == SQLITE_ROW) {
        switch (lists_->integer(0)) {
            case 0: lists.friends.push_back(readProfile(*lists_, 2)); break;
            case 1: lists.incoming.push_back({lists_->text(2), lists_->text(3)}); break;
            default: lists.outgoing.push_back({lists_->text(2), lists_->text(3)}); break;
        }
    }
    lists_->reset();
    if (rc != SQLITE_DONE) return std::nullopt;
    return lists;
}

bool SqliteStore::befriend(std::string_view a, std::string_view b) {
    const auto [x, y] = ordered(a, b);
    return insertFriend_->bind(1, x).bind(2, y).run() && deleteRequest_->bind(1, a).bind(2, b).run() &&
           deleteRequest_->bind(1, b).bind(2, a).run();
}

template <class Decide>
FriendOutcome SqliteStore::friendChange(std::string_view from, std::string_view to, Decide decide) {
    // An immediate transaction holds the database's write lock from its start, so nothing changes
    // between what it reads and what it writes.
    if (!begin_->run()) return FriendOutcome::Failed;
    const auto [x, y] = ordered(from, to);
    friendState_->bind(1, from).bind(2, to).bind(3, x).bind(4, y);
    const bool read = friendState_->step() == SQLITE_ROW;
    FriendState state;
    if (read) {
        state.friends = friendState_->integer(0) != 0;
        state.fromFriends = static_cast<int>(friendState_->integer(1));
        state.toFriends = static_cast<int>(friendState_->integer(2));
        state.requestFromTo = friendState_->integer(3) != 0;
        state.requestToFrom = friendState_->integer(4) != 0;
        state.fromOutgoing = static_cast<int>(friendState_->integer(5));
        state.toIncoming = static_cast<int>(friendState_->integer(6));
    }
    friendState_->reset();
    const FriendDecision d = read ? decide(state) : FriendDecision{FriendOutcome::Failed, FriendWrite::None};
    bool written = d.outcome != FriendOutcome::Failed;
    if (d.write == FriendWrite::Befriend) written = befriend(from, to);
    if (d.write == FriendWrite::AddRequest) written = insertRequest_->bind(1, from).bind(2, to).run();
    if (written && commit_->run()) return d.outcome;
    rollback_->run();
    return FriendOutcome::Failed;
}

FriendOutcome SqliteStore::requestFriendship(std::string_view from, std::string_view to, const FriendLimits& limits) {
    return friendChange(from, to, [&](const FriendState& s) { return decideRequest(s, limits); });
}

FriendOutcome SqliteStore::acceptRequest(std::string_view from, std::string_view to, const FriendLimits& limits) {
    return friendChange(from, to, [&](const FriendState& s) { return decideAccept(s, limits); });
}

bool SqliteStore::declineRequest(std::string_view from, std::string_view to) {
    return deleteRequest_->bind(1, from).bind(2, to).run();
}

bool SqliteStore::removeFriendship(std::string_view a, std::string_view b) {
    const auto [x, y] = ordered(a, b);
    if (!begin_->run()) return false;
    const bool ok = deleteFriend_->bind(1, x).bind(2, y).run() && deleteRequest_->bind(1, a).bind(2, b).run() &&
                    deleteRequest_->bind(1, b).bind(2, a).run();
    if (ok && commit_->run()) return true;
    rollback_->run();
    return false;
}

bool SqliteStore::setDeveloper(std::string_view nick, bool developer) {
    setDeveloper_->bind(1, nickKey(nick)).bind(2, std::int64_t{developer ? 1 : 0});
    const bool ok = setDeveloper_->run();
    return ok && sqlite3_changes(db_) > 0;
}

}  // namespace server
