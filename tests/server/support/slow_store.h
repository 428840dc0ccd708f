/*
 * Wraps another store and blocks the calling thread before each operation, then hands the
 * arguments on and returns the inner store's answer unchanged. It keeps no records and makes no
 * decisions itself, so results differ from the inner store's only in when they arrive.
 */
#pragma once
// A store that takes its time: every operation waits a set delay before the store under it runs
// it, as a database far away or under load would, so that a test can show who waits for it.
#include <chrono>
#include <thread>

#include "server/store/store.h"

namespace servertest {

class SlowStore final : public server::Store {
public:
    SlowStore(server::Store& inner, std::chrono::milliseconds delay) : inner_(inner), delay_(delay) {}

    // The comma operator finishes wait() first, drops its void result and returns the lookup: with
    // a delay of 50 ms the caller gets its answer after 50 ms plus the inner store's own time.
    server::ProfileLookup findProfile(std::string_view id) override { return wait(), inner_.findProfile(id); }
    server::ProfileLookup findByNick(std::string_view nick) override { return wait(), inner_.findByNick(nick); }
    server::ProfileLookup findByCode(std::string_view code) override { return wait(), inner_.findByCode(code); }
    server::CreateOutcome createProfile(const server::ProfileRecord& p) override { return wait(), inner_.createProfile(p); }
    bool saveStats(std::string_view id, const server::ProfileStats& s) override { return wait(), inner_.saveStats(id, s); }
    bool saveLastSeen(std::string_view id, std::int64_t t) override { return wait(), inner_.saveLastSeen(id, t); }
    std::optional<server::FriendLists> friendLists(std::string_view id) override { return wait(), inner_.friendLists(id); }
    server::FriendOutcome requestFriendship(std::string_view from, std::string_view to,
                                            const server::FriendLimits& limits) override {
        return wait(), inner_.requestFriendship(from, to, limits);
    }
    server::FriendOutcome acceptRequest(std::string_view from, std::string_view to,
                                        const server::FriendLimits& limits) override {
        return wait(), inner_.acceptRequest(from, to, limits);
    }
    bool declineRequest(std::string_view from, std::string_view to) override { return wait(), inner_.declineRequest(from, to); }
    bool removeFriendship(std::string_view a, std::string_view b) override { return wait(), inner_.removeFriendship(a, b); }
    bool setDeveloper(std::string_view nick, bool developer) override { return wait(), inner_.setDeveloper(nick, developer); }
    // Answers without the delay, with the inner store's own figure.
    int concurrency() const override { return inner_.concurrency(); }

private:
    // Takes no lock, so calls from several threads sleep side by side: four begun together with 50
    // ms each wait about 50 ms, not 200.
    void wait() const { std::this_thread::sleep_for(delay_); }

    // Not owned: it must outlive this wrapper.
    server::Store& inner_;
    std::chrono::milliseconds delay_;
};

}  // namespace servertest
