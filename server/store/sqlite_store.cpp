#include "server/store/sqlite_store.h"

#include <sqlite3.h>

#include <utility>

namespace server {

std::string nickKey(std::string_view nick) {
    std::string key(nick);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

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

}  // namespace

SqliteStore::SqliteStore(sqlite3* db) : db_(db) {}

SqliteStore::~SqliteStore() {
    // Statements first: the connection closes only once none is left.
    byId_.reset(); byNick_.reset(); byCode_.reset(); insertProfile_.reset(); updateStats_.reset();
    updateSeen_.reset(); friends_.reset(); friendCount_.reset(); isFriend_.reset(); insertFriend_.reset();
    deleteFriend_.reset(); insertRequest_.reset(); hasRequest_.reset(); deleteRequest_.reset();
    incoming_.reset(); outgoing_.reset(); setDeveloper_.reset(); begin_.reset(); commit_.reset();
    rollback_.reset();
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
        {friends_, select + "WHERE id IN (SELECT b FROM friendships WHERE a = ?1 UNION SELECT a FROM friendships WHERE "
         "b = ?1)"},
        {friendCount_, "SELECT (SELECT count(*) FROM friendships WHERE a = ?1) + (SELECT count(*) FROM friendships "
                       "WHERE b = ?1)"},
        {isFriend_, "SELECT 1 FROM friendships WHERE a = ?1 AND b = ?2"},
        {insertFriend_, "INSERT OR IGNORE INTO friendships (a, b) VALUES (?1, ?2)"},
        {deleteFriend_, "DELETE FROM friendships WHERE a = ?1 AND b = ?2"},
        // Requests keep the order they were made in: "created" counts up, it is not a clock.
        {insertRequest_, "INSERT OR IGNORE INTO friend_requests (from_id, to_id, created) "
                         "VALUES (?1, ?2, (SELECT coalesce(max(created), 0) + 1 FROM friend_requests))"},
        {hasRequest_, "SELECT 1 FROM friend_requests WHERE from_id = ?1 AND to_id = ?2"},
        {deleteRequest_, "DELETE FROM friend_requests WHERE from_id = ?1 AND to_id = ?2"},
        {incoming_, "SELECT p.id, p.nick FROM friend_requests r JOIN profiles p ON p.id = r.from_id "
                    "WHERE r.to_id = ?1 ORDER BY r.created, p.id"},
        {outgoing_, "SELECT p.id, p.nick FROM friend_requests r JOIN profiles p ON p.id = r.to_id "
                    "WHERE r.from_id = ?1 ORDER BY r.created, p.id"},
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

ProfileRecord readProfile(const auto& row) {
    ProfileRecord p;
    p.id = row.text(0);
    p.nick = row.text(1);
    p.code = row.text(2);
    p.tokenHash = row.text(3);
    p.stats.runs = static_cast<std::uint32_t>(row.integer(4));
    p.stats.bestTimeSeconds = static_cast<std::uint32_t>(row.integer(5));
    p.stats.bestStage = static_cast<std::uint8_t>(row.integer(6));
    p.stats.bestKills = static_cast<std::uint32_t>(row.integer(7));
    p.stats.hero = static_cast<std::uint8_t>(row.integer(8));
    p.lastSeen = row.integer(9);
    p.developer = row.integer(10) != 0;
    return p;
}

}  // namespace

std::optional<ProfileRecord> SqliteStore::findOne(Statement& query, std::string_view value) {
    query.bind(1, value);
    std::optional<ProfileRecord> found;
    if (query.step() == SQLITE_ROW) found = readProfile(query);
    query.reset();
    return found;
}

std::optional<ProfileRecord> SqliteStore::findProfile(std::string_view id) { return findOne(*byId_, id); }
std::optional<ProfileRecord> SqliteStore::findByNick(std::string_view nick) { return findOne(*byNick_, nickKey(nick)); }
std::optional<ProfileRecord> SqliteStore::findByCode(std::string_view code) { return findOne(*byCode_, code); }

CreateOutcome SqliteStore::createProfile(const ProfileRecord& p) {
    // The nick and the code are unique; tell which one collided so that a code can be drawn again.
    if (findByNick(p.nick)) return CreateOutcome::NickTaken;
    if (findByCode(p.code)) return CreateOutcome::CodeTaken;
    insertProfile_->bind(1, p.id).bind(2, p.nick).bind(3, nickKey(p.nick)).bind(4, p.code).bind(5, p.tokenHash);
    insertProfile_->bind(6, p.lastSeen).bind(7, std::int64_t{p.developer ? 1 : 0});
    const int rc = insertProfile_->step();
    insertProfile_->reset();
    if (rc == SQLITE_DONE) return CreateOutcome::Created;
    if (rc == SQLITE_CONSTRAINT) return findByNick(p.nick) ? CreateOutcome::NickTaken : CreateOutcome::CodeTaken;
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

std::vector<ProfileRecord> SqliteStore::friendsOf(std::string_view id) {
    std::vector<ProfileRecord> out;
    friends_->bind(1, id);
    while (friends_->step() == SQLITE_ROW) out.push_back(readProfile(*friends_));
    friends_->reset();
    return out;
}

int SqliteStore::friendCount(std::string_view id) {
    friendCount_->bind(1, id);
    const int n = friendCount_->step() == SQLITE_ROW ? static_cast<int>(friendCount_->integer(0)) : 0;
    friendCount_->reset();
    return n;
}

bool SqliteStore::areFriends(std::string_view a, std::string_view b) {
    const auto [x, y] = ordered(a, b);
    isFriend_->bind(1, x).bind(2, y);
    const bool found = isFriend_->step() == SQLITE_ROW;
    isFriend_->reset();
    return found;
}

bool SqliteStore::addFriendship(std::string_view a, std::string_view b) {
    const auto [x, y] = ordered(a, b);
    if (!begin_->run()) return false;
    const bool ok = insertFriend_->bind(1, x).bind(2, y).run() && deleteRequest_->bind(1, a).bind(2, b).run() &&
                    deleteRequest_->bind(1, b).bind(2, a).run();
    if (ok && commit_->run()) return true;
    rollback_->run();
    return false;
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

bool SqliteStore::addRequest(std::string_view from, std::string_view to) {
    return insertRequest_->bind(1, from).bind(2, to).run();
}

bool SqliteStore::hasRequest(std::string_view from, std::string_view to) {
    hasRequest_->bind(1, from).bind(2, to);
    const bool found = hasRequest_->step() == SQLITE_ROW;
    hasRequest_->reset();
    return found;
}

bool SqliteStore::removeRequest(std::string_view from, std::string_view to) {
    return deleteRequest_->bind(1, from).bind(2, to).run();
}

std::vector<ProfileBrief> SqliteStore::briefs(Statement& query, std::string_view id) {
    std::vector<ProfileBrief> out;
    query.bind(1, id);
    while (query.step() == SQLITE_ROW) out.push_back({query.text(0), query.text(1)});
    query.reset();
    return out;
}

std::vector<ProfileBrief> SqliteStore::incomingRequests(std::string_view id) { return briefs(*incoming_, id); }
std::vector<ProfileBrief> SqliteStore::outgoingRequests(std::string_view id) { return briefs(*outgoing_, id); }

bool SqliteStore::setDeveloper(std::string_view nick, bool developer) {
    setDeveloper_->bind(1, nickKey(nick)).bind(2, std::int64_t{developer ? 1 : 0});
    const bool ok = setDeveloper_->run();
    return ok && sqlite3_changes(db_) > 0;
}

}  // namespace server
