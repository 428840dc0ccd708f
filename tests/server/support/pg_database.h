#pragma once
// A database of its own on the tests' PostgreSQL (QV_TEST_POSTGRES_URL, set by scripts/test.sh),
// made empty for one test and dropped after it, so that tests running side by side never meet.
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace servertest {

inline const char* kNoPostgres =
    "QV_TEST_POSTGRES_URL is not set: the PostgreSQL tests need a server (scripts/test.sh starts one)";

class PgDatabase {
public:
    static bool available() {
        const char* url = std::getenv("QV_TEST_POSTGRES_URL");
        return url && *url;
    }

    PgDatabase() {
        static std::atomic<int> counter{0};
        base_ = std::getenv("QV_TEST_POSTGRES_URL");
        name_ = "qvt_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        EXPECT_TRUE(run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"));
        EXPECT_TRUE(run("CREATE DATABASE " + name_));
        url_ = base_.substr(0, base_.rfind('/') + 1) + name_;
    }
    ~PgDatabase() { run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    const std::string& url() const { return url_; }

    // One statement on the test database itself; the first value of the first row.
    std::string query(const std::string& sql) const { return runOn(url_, sql); }

private:
    bool run(const std::string& sql) const { return runOn(base_, sql) != "BLAD"; }
    static std::string runOn(const std::string& url, const std::string& sql) {
        PGconn* c = PQconnectdb(url.c_str());
        std::string value = "BLAD";
        if (PQstatus(c) == CONNECTION_OK) {
            PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);  // "does not exist, skipping"
            PGresult* r = PQexec(c, sql.c_str());
            const ExecStatusType s = PQresultStatus(r);
            if (s == PGRES_TUPLES_OK && PQntuples(r) > 0) value = PQgetvalue(r, 0, 0);
            else if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) value.clear();
            PQclear(r);
        }
        PQfinish(c);
        return value;
    }

    std::string base_, name_, url_;
};

}  // namespace servertest
