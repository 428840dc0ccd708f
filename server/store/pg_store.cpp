#include "server/store/pg_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "server/base/log.h"
#include "server/store/friend_rules.h"

namespace server {

namespace {

// Each step moves the schema one version up; a database is brought from whatever version it is at
// to the newest one, one transaction for all of them. Steps are only ever appended.
constexpr const char* kMigrations[] = {
    // 1: profiles, friendships (stored once, smaller id first) and friend requests in their order.
    R"sql(
CREATE TABLE profiles (
    id TEXT PRIMARY KEY,
    nick TEXT NOT NULL,
    nick_key TEXT NOT NULL UNIQUE,
    code TEXT NOT NULL UNIQUE,
    token_hash TEXT NOT NULL,
    runs BIGINT NOT NULL DEFAULT 0,
    best_time BIGINT NOT NULL DEFAULT 0,
    best_stage INTEGER NOT NULL DEFAULT 0,
    best_kills BIGINT NOT NULL DEFAULT 0,
    hero INTEGER NOT NULL DEFAULT 0,
    last_seen BIGINT NOT NULL DEFAULT 0,
    developer BOOLEAN NOT NULL DEFAULT FALSE
);
CREATE TABLE friendships (
    a TEXT NOT NULL REFERENCES profiles (id) ON DELETE CASCADE,
    b TEXT NOT NULL REFERENCES profiles (id) ON DELETE CASCADE,
    PRIMARY KEY (a, b)
);
CREATE INDEX friendships_b ON friendships (b);
CREATE TABLE friend_requests (
    from_id TEXT NOT NULL REFERENCES profiles (id) ON DELETE CASCADE,
    to_id TEXT NOT NULL REFERENCES profiles (id) ON DELETE CASCADE,
    created BIGINT GENERATED ALWAYS AS IDENTITY,
    PRIMARY KEY (from_id, to_id)
);
CREATE INDEX friend_requests_to ON friend_requests (to_id);
)sql",
};
constexpr int kSchemaVersion = static_cast<int>(sizeof(kMigrations) / sizeof(kMigrations[0]));

// Any number: the key of the lock under which one process migrates while the others wait.
constexpr long long kMigrationLock = 7760601;

constexpr const char* kProfileColumns =
    "id, nick, code, token_hash, runs, best_time, best_stage, best_kills, hero, last_seen, developer";

struct StatementText {
    const char* name;
    std::string sql;
};

const std::vector<StatementText>& statements() {
    static const std::vector<StatementText> list = [] {
        const std::string select = std::string("SELECT ") + kProfileColumns + " FROM profiles ";
        return std::vector<StatementText>{
            {"by_id", select + "WHERE id = $1"},
            {"by_nick", select + "WHERE nick_key = $1"},
            {"by_code", select + "WHERE code = $1"},
            {"insert_profile",
             "INSERT INTO profiles (id, nick, nick_key, code, token_hash, last_seen, developer) "
             "VALUES ($1, $2, $3, $4, $5, $6::bigint, $7::boolean)"},
            {"update_stats",
             "UPDATE profiles SET runs = $2::bigint, best_time = $3::bigint, best_stage = $4::integer, "
             "best_kills = $5::bigint, hero = $6::integer WHERE id = $1"},
            {"update_seen", "UPDATE profiles SET last_seen = $2::bigint WHERE id = $1"},
            // Friends (kind 0), then incoming (1) and outgoing (2) requests in the order they were made;
            // one statement, so one snapshot of all three.
            {"lists",
             "SELECT 0 AS kind, 0::bigint AS made, " + std::string(kProfileColumns) +
                 " FROM profiles WHERE id IN (SELECT b FROM friendships WHERE a = $1 UNION SELECT a FROM friendships "
                 "WHERE b = $1) "
                 "UNION ALL SELECT 1, r.created, p.id, p.nick, '', '', 0, 0, 0, 0, 0, 0, false FROM friend_requests r "
                 "JOIN profiles p ON p.id = r.from_id WHERE r.to_id = $1 "
                 "UNION ALL SELECT 2, r.created, p.id, p.nick, '', '', 0, 0, 0, 0, 0, 0, false FROM friend_requests r "
                 "JOIN profiles p ON p.id = r.to_id WHERE r.from_id = $1 "
                 "ORDER BY 1, 2, 3"},
            // A friend change first locks both profiles' rows, so that changes of either wait for it.
            {"lock_pair", "SELECT id FROM profiles WHERE id IN ($1, $2) ORDER BY id FOR UPDATE"},
            // What a friend change of $1 and $2 reads ($3, $4: the two in stored order).
            {"friend_state",
             "SELECT EXISTS (SELECT 1 FROM friendships WHERE a = $3 AND b = $4), "
             "(SELECT count(*) FROM friendships WHERE a = $1) + (SELECT count(*) FROM friendships WHERE b = $1), "
             "(SELECT count(*) FROM friendships WHERE a = $2) + (SELECT count(*) FROM friendships WHERE b = $2), "
             "EXISTS (SELECT 1 FROM friend_requests WHERE from_id = $1 AND to_id = $2), "
             "EXISTS (SELECT 1 FROM friend_requests WHERE from_id = $2 AND to_id = $1), "
             "(SELECT count(*) FROM friend_requests WHERE from_id = $1), "
             "(SELECT count(*) FROM friend_requests WHERE to_id = $2)"},
            {"insert_friend", "INSERT INTO friendships (a, b) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
            {"delete_friend", "DELETE FROM friendships WHERE a = $1 AND b = $2"},
            {"insert_request", "INSERT INTO friend_requests (from_id, to_id) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
            {"delete_request", "DELETE FROM friend_requests WHERE from_id = $1 AND to_id = $2"},
            {"set_developer", "UPDATE profiles SET developer = $2::boolean WHERE nick_key = $1"},
            {"schema_version", "SELECT coalesce(max(version), 0) FROM schema_migrations"},
        };
    }();
    return list;
}

const StatementText* statement(const char* name) {
    for (const StatementText& s : statements())
        if (std::string_view(s.name) == name) return &s;
    return nullptr;
}

// A query value: text from players goes as bytes of its own length (a zero byte or bad UTF-8 makes
// the query fail, never cuts the value short); numbers and flags go as their decimal text.
struct Param {
    std::string value;
    bool bytes = true;
};
Param text(std::string_view v) { return {std::string(v), true}; }
Param number(std::int64_t v) { return {std::to_string(v), false}; }
Param flag(bool v) { return {v ? "true" : "false", false}; }

// A friendship is stored once, with the smaller id first.
std::pair<std::string_view, std::string_view> ordered(std::string_view a, std::string_view b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

}  // namespace

// One database connection and the statements already prepared on it.
class PgStore::Connection {
public:
    explicit Connection(PGconn* conn) : conn_(conn) {}
    ~Connection() { PQfinish(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* raw() { return conn_; }

    // A lost connection is opened again (its prepared statements with it) before the next query.
    // Reading what waits on an idle connection finds one the database closed while it lay in the
    // pool (a restart), before a query is lost on it.
    // The database says nothing to an idle connection unasked but its farewell when it stops, and
    // one read may take that farewell without yet seeing the connection closed after it: an idle
    // connection with anything to read is opened again.
    bool healthy() {
        if (PQstatus(conn_) == CONNECTION_OK && !readable() && PQconsumeInput(conn_) == 1 &&
            PQstatus(conn_) == CONNECTION_OK)
            return true;
        PQreset(conn_);
        prepared_.clear();
        return PQstatus(conn_) == CONNECTION_OK;
    }

    // Runs a prepared statement. Null result pointer when it failed.
    struct ResultDeleter {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    using Result = std::unique_ptr<PGresult, ResultDeleter>;

    Result run(const char* name, const std::vector<Param>& params, std::string* sqlState = nullptr,
               std::string* constraint = nullptr) {
        if (!healthy()) return nullptr;
        if (!prepared_.count(name)) {
            const StatementText* s = statement(name);
            if (!s) return nullptr;
            Result prep(PQprepare(conn_, name, s->sql.c_str(), 0, nullptr));
            if (!prep || PQresultStatus(prep.get()) != PGRES_COMMAND_OK) {
                logLine("PostgreSQL: nie mozna przygotowac %s: %s", name, PQerrorMessage(conn_));
                return nullptr;
            }
            prepared_.insert(name);
        }
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            values.push_back(p.value.c_str());
            lengths.push_back(static_cast<int>(p.value.size()));
            formats.push_back(p.bytes ? 1 : 0);
        }
        Result r(PQexecPrepared(conn_, name, static_cast<int>(params.size()), values.data(), lengths.data(),
                                formats.data(), 0));
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
        if (r) {
            if (const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE); state && sqlState) *sqlState = state;
            if (const char* c = PQresultErrorField(r.get(), PG_DIAG_CONSTRAINT_NAME); c && constraint) *constraint = c;
        }
        return nullptr;
    }

    // Statements without values: transactions and the schema.
    bool exec(const char* sql) {
        if (!healthy()) return false;
        Result r(PQexec(conn_, sql));
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

private:
    bool readable() const {
        pollfd p{PQsocket(conn_), POLLIN, 0};
        return p.fd >= 0 && ::poll(&p, 1, 0) > 0;
    }

    PGconn* conn_;
    std::set<std::string> prepared_;
};

// A connection borrowed from the pool for one operation; it goes back when the lease ends.
class PgStore::Lease {
public:
    Lease(PgStore& store, std::unique_ptr<Connection> c) : store_(store), c_(std::move(c)) {}
    ~Lease() {
        if (c_) store_.giveBack(std::move(c_));
    }
    Lease(Lease&& other) noexcept : store_(other.store_), c_(std::move(other.c_)) {}
    Connection* operator->() { return c_.get(); }
    explicit operator bool() const { return c_ != nullptr; }

private:
    PgStore& store_;
    std::unique_ptr<Connection> c_;
};

namespace {

std::unique_ptr<PgStore::Connection> connectTo(const std::string& url, std::string& error) {
    // A database host that does not answer fails a connect after a few seconds instead of the
    // system's minutes, and a query whose bytes the host stops taking fails after ten. The URL's own
    // settings come last and win.
    const char* keys[] = {"connect_timeout", "tcp_user_timeout", "dbname", nullptr};
    const char* values[] = {"5", "10000", url.c_str(), nullptr};
    PGconn* raw = PQconnectdbParams(keys, values, 1);
    auto c = std::make_unique<PgStore::Connection>(raw);
    if (!raw || PQstatus(raw) != CONNECTION_OK) {
        error = raw ? PQerrorMessage(raw) : "PQconnectdb";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return nullptr;
    }
    // Warnings of the schema statements ("already exists") are not the log's business.
    PQsetNoticeProcessor(raw, [](void*, const char*) {}, nullptr);
    return c;
}

std::string errorOf(PgStore::Connection& c) {
    std::string e = PQerrorMessage(c.raw());
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) e.pop_back();
    return e;
}

bool migrate(PgStore::Connection& c, std::string& error) {
    if (!c.exec("BEGIN")) {
        error = errorOf(c);
        return false;
    }
    auto fail = [&] {
        error = errorOf(c);
        c.exec("ROLLBACK");
        return false;
    };
    const std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")";
    if (!c.exec(lock.c_str())) return fail();
    if (!c.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                "applied BIGINT NOT NULL DEFAULT (extract(epoch FROM now())::bigint))"))
        return fail();
    auto current = c.run("schema_version", {});
    if (!current) return fail();
    const int at = std::atoi(PQgetvalue(current.get(), 0, 0));
    if (at > kSchemaVersion) {
        c.exec("ROLLBACK");
        error = "baza ma nowszy schemat (" + std::to_string(at) + ") niz ten serwer (" +
                std::to_string(kSchemaVersion) + ")";
        return false;
    }
    for (int v = at; v < kSchemaVersion; ++v) {
        if (!c.exec(kMigrations[v])) return fail();
        const std::string mark = "INSERT INTO schema_migrations (version) VALUES (" + std::to_string(v + 1) + ")";
        if (!c.exec(mark.c_str())) return fail();
    }
    if (!c.exec("COMMIT")) return fail();
    if (at < kSchemaVersion) logLine("PostgreSQL: schemat z wersji %d do %d", at, kSchemaVersion);
    return true;
}

// The profile columns of a row, from column `first` on.
ProfileRecord readProfile(const PGresult* r, int row, int first = 0) {
    auto num = [&](int column) { return std::strtoll(PQgetvalue(r, row, first + column), nullptr, 10); };
    ProfileRecord p;
    p.id = PQgetvalue(r, row, first);
    p.nick = PQgetvalue(r, row, first + 1);
    p.code = PQgetvalue(r, row, first + 2);
    p.tokenHash = PQgetvalue(r, row, first + 3);
    p.stats.runs = static_cast<std::uint32_t>(num(4));
    p.stats.bestTimeSeconds = static_cast<std::uint32_t>(num(5));
    p.stats.bestStage = static_cast<std::uint8_t>(num(6));
    p.stats.bestKills = static_cast<std::uint32_t>(num(7));
    p.stats.hero = static_cast<std::uint8_t>(num(8));
    p.lastSeen = num(9);
    p.developer = PQgetvalue(r, row, first + 10)[0] == 't';
    return p;
}

}  // namespace

std::string redactUrl(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto at = url.find('@', scheme + 3);
    if (at == std::string::npos) return url;
    const auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

PgStore::PgStore(std::string url, int poolSize) : url_(std::move(url)), poolSize_(poolSize < 1 ? 1 : poolSize) {}

PgStore::~PgStore() = default;

std::unique_ptr<PgStore> PgStore::open(const std::string& url, std::string& error, int poolSize) {
    std::unique_ptr<PgStore> store(new PgStore(url, poolSize));
    auto first = connectTo(url, error);
    if (!first) return nullptr;
    if (!migrate(*first, error)) return nullptr;
    store->opened_ = 1;
    store->idle_.push_back(std::move(first));
    return store;
}

PgStore::Lease PgStore::borrow() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
        if (opened_ < poolSize_) {
            // Right after a failed attempt the database is taken to be away: fail at once.
            if (std::chrono::steady_clock::now() < nextAttempt_) return Lease(*this, nullptr);
            ++opened_;
            lock.unlock();
            std::string error;
            auto c = connectTo(url_, error);
            lock.lock();
            if (!c) {
                --opened_;
                nextAttempt_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                if (!down_) logLine("PostgreSQL: nie mozna otworzyc polaczenia: %s", error.c_str());
                down_ = true;
                return Lease(*this, nullptr);
            }
            if (down_) logLine("PostgreSQL: polaczenie znow dziala");
            down_ = false;
            return Lease(*this, std::move(c));
        }
        freed_.wait(lock);
    }
}

void PgStore::giveBack(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }
    freed_.notify_one();
}

int PgStore::schemaVersion() {
    auto c = borrow();
    if (!c) return 0;
    auto r = c->run("schema_version", {});
    return r ? std::atoi(PQgetvalue(r.get(), 0, 0)) : 0;
}

namespace {

// SQLSTATE class 22: a value the database cannot hold as text (a NUL, bytes that are not UTF-8).
// No profile has such an id, nick or code: that is an answer, not a database away.
bool badValue(const std::string& sqlState) { return sqlState.starts_with("22"); }

ProfileLookup findOne(PgStore::Lease& c, const char* name, std::string_view value) {
    ProfileLookup found;
    std::string state;
    auto r = c ? c->run(name, {text(value)}, &state) : nullptr;
    if (!r) {
        found.failed = !badValue(state);
        return found;
    }
    if (PQntuples(r.get()) > 0) found.profile = readProfile(r.get(), 0);
    return found;
}

}  // namespace

ProfileLookup PgStore::findProfile(std::string_view id) {
    auto c = borrow();
    return findOne(c, "by_id", id);
}

ProfileLookup PgStore::findByNick(std::string_view nick) {
    auto c = borrow();
    return findOne(c, "by_nick", nickKey(nick));
}

ProfileLookup PgStore::findByCode(std::string_view code) {
    auto c = borrow();
    return findOne(c, "by_code", code);
}

CreateOutcome PgStore::createProfile(const ProfileRecord& p) {
    auto c = borrow();
    if (!c) return CreateOutcome::Failed;
    std::string state, constraint;
    auto r = c->run("insert_profile",
                    {text(p.id), text(p.nick), text(nickKey(p.nick)), text(p.code), text(p.tokenHash),
                     number(p.lastSeen), flag(p.developer)},
                    &state, &constraint);
    if (r) return CreateOutcome::Created;
    // 23505: a unique value taken. Which one decides whether a code is drawn again.
    if (state == "23505") return constraint.find("nick_key") != std::string::npos ? CreateOutcome::NickTaken
                                                                                    : CreateOutcome::CodeTaken;
    return CreateOutcome::Failed;
}

bool PgStore::saveStats(std::string_view id, const ProfileStats& s) {
    auto c = borrow();
    return c && c->run("update_stats", {text(id), number(s.runs), number(s.bestTimeSeconds), number(s.bestStage),
                                        number(s.bestKills), number(s.hero)}) != nullptr;
}

bool PgStore::saveLastSeen(std::string_view id, std::int64_t seconds) {
    auto c = borrow();
    return c && c->run("update_seen", {text(id), number(seconds)}) != nullptr;
}

std::optional<FriendLists> PgStore::friendLists(std::string_view id) {
    auto c = borrow();
    std::string state;
    auto r = c ? c->run("lists", {text(id)}, &state) : nullptr;
    if (!r) return badValue(state) ? std::optional<FriendLists>(FriendLists{}) : std::nullopt;
    FriendLists lists;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        const char* kind = PQgetvalue(r.get(), i, 0);
        ProfileBrief brief{PQgetvalue(r.get(), i, 2), PQgetvalue(r.get(), i, 3)};
        if (kind[0] == '0')
            lists.friends.push_back(readProfile(r.get(), i, 2));
        else if (kind[0] == '1')
            lists.incoming.push_back(std::move(brief));
        else
            lists.outgoing.push_back(std::move(brief));
    }
    return lists;
}

template <class Decide>
FriendOutcome PgStore::friendChange(std::string_view from, std::string_view to, Decide decide) {
    auto c = borrow();
    if (!c || !c->exec("BEGIN")) return FriendOutcome::Failed;
    const auto [x, y] = ordered(from, to);
    auto state = c->run("lock_pair", {text(from), text(to)}) ? c->run("friend_state", {text(from), text(to), text(x), text(y)})
                                                               : nullptr;
    FriendDecision d{FriendOutcome::Failed, FriendWrite::None};
    if (state && PQntuples(state.get()) == 1) {
        const auto flag = [&](int column) { return PQgetvalue(state.get(), 0, column)[0] == 't'; };
        const auto count = [&](int column) { return std::atoi(PQgetvalue(state.get(), 0, column)); };
        FriendState s;
        s.friends = flag(0);
        s.fromFriends = count(1);
        s.toFriends = count(2);
        s.requestFromTo = flag(3);
        s.requestToFrom = flag(4);
        s.fromOutgoing = count(5);
        s.toIncoming = count(6);
        d = decide(s);
    }
    bool written = d.outcome != FriendOutcome::Failed;
    if (d.write == FriendWrite::Befriend)
        written = c->run("insert_friend", {text(x), text(y)}) && c->run("delete_request", {text(from), text(to)}) &&
                  c->run("delete_request", {text(to), text(from)});
    if (d.write == FriendWrite::AddRequest) written = c->run("insert_request", {text(from), text(to)}) != nullptr;
    if (written && c->exec("COMMIT")) return d.outcome;
    c->exec("ROLLBACK");
    return FriendOutcome::Failed;
}

FriendOutcome PgStore::requestFriendship(std::string_view from, std::string_view to, const FriendLimits& limits) {
    return friendChange(from, to, [&](const FriendState& s) { return decideRequest(s, limits); });
}

FriendOutcome PgStore::acceptRequest(std::string_view from, std::string_view to, const FriendLimits& limits) {
    return friendChange(from, to, [&](const FriendState& s) { return decideAccept(s, limits); });
}

bool PgStore::declineRequest(std::string_view from, std::string_view to) {
    auto c = borrow();
    return c && c->run("delete_request", {text(from), text(to)}) != nullptr;
}

bool PgStore::removeFriendship(std::string_view a, std::string_view b) {
    auto c = borrow();
    if (!c || !c->exec("BEGIN")) return false;
    const auto [x, y] = ordered(a, b);
    const bool ok = c->run("delete_friend", {text(x), text(y)}) && c->run("delete_request", {text(a), text(b)}) &&
                    c->run("delete_request", {text(b), text(a)});
    if (ok && c->exec("COMMIT")) return true;
    c->exec("ROLLBACK");
    return false;
}

bool PgStore::setDeveloper(std::string_view nick, bool developer) {
    auto c = borrow();
    if (!c) return false;
    auto r = c->run("set_developer", {text(nickKey(nick)), flag(developer)});
    return r && std::atoi(PQcmdTuples(r.get())) > 0;
}

}  // namespace server
