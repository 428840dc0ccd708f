#pragma once
// How much one address, or one profile, may upload over time: a budget that refills at `perHour`
// bytes an hour up to `perHour`. An upload reserves what it will take when it begins and may begin
// only when the budget holds that much; when it ends, what it did not use goes back. Keys without a
// name (a client without a profile) and a quota of 0 are not limited.
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace server {

class UploadQuota {
public:
    using Clock = std::chrono::steady_clock;

    explicit UploadQuota(std::uint64_t perHour) : perHour_(perHour) {}

    // Reserves `bytes` for an upload of `key` beginning now; false (and nothing reserved) when the
    // budget holds less.
    bool reserve(const std::string& key, std::uint64_t bytes, Clock::time_point now);
    // An upload that reserved `reserved` took `used` in the end: the difference goes back, or more
    // is charged.
    void settle(const std::string& key, std::uint64_t reserved, std::uint64_t used, Clock::time_point now);

private:
    struct Budget {
        double bytes = 0;
        Clock::time_point at{};
    };
    bool limited(const std::string& key) const { return perHour_ != 0 && !key.empty(); }
    Budget& budget(const std::string& key, Clock::time_point now);
    // Forgets the budgets that are full again, now and then, so that one-off addresses do not pile up.
    void forgetFull(Clock::time_point now);

    std::uint64_t perHour_;
    std::unordered_map<std::string, Budget> budgets_;
    Clock::time_point forgotten_{};
};

}  // namespace server
