/*
 * Keeps a byte budget per key and refills it only when it is looked at. reserve and settle both go
 * through budget(), which first adds what the elapsed time earned, then change the balance.
 */
#include "server/files/upload_quota.h"

#include <algorithm>
#include <vector>

namespace server {

namespace {

constexpr double kSecondsPerHour = 3600.0;
constexpr std::size_t kKeptBudgets = 1024;

}  // namespace

UploadQuota::Budget& UploadQuota::budget(const std::string& key, Clock::time_point now) {
    const auto [it, added] = budgets_.try_emplace(key);
    Budget& b = it->second;
    const double full = static_cast<double>(perHour_);
    if (added) {
        b.bytes = full;
    } else if (now > b.at) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        // With 3,600,000 bytes an hour, 10 seconds give back 10,000, never beyond the full budget.
        b.bytes = std::min(full, b.bytes + seconds * full / kSecondsPerHour);
    }
    b.at = std::max(b.at, now);
    return b;
}

bool UploadQuota::reserve(const std::string& key, std::uint64_t bytes, Clock::time_point now) {
    if (!limited(key)) return true;
    // Runs before the reference is taken, since it may erase this very entry.
    forgetFull(now);
    Budget& b = budget(key, now);
    if (b.bytes < static_cast<double>(bytes)) return false;
    b.bytes -= static_cast<double>(bytes);
    return true;
}

void UploadQuota::settle(const std::string& key, std::uint64_t reserved, std::uint64_t used, Clock::time_point now) {
    if (!limited(key) || reserved == used) return;
    Budget& b = budget(key, now);
    // Using more than was reserved can push the balance below zero, which later refills must first
    // make up.
    b.bytes = std::min(static_cast<double>(perHour_), b.bytes + static_cast<double>(reserved) - static_cast<double>(used));
}

void UploadQuota::forgetFull(Clock::time_point now) {
    if (budgets_.size() < kKeptBudgets || now - forgotten_ < std::chrono::minutes(1)) return;
    forgotten_ = now;
    std::vector<std::string> full;
    for (auto& [key, b] : budgets_) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        // A full budget can go without loss: an unknown key starts full anyway.
        if (b.bytes + seconds * static_cast<double>(perHour_) / kSecondsPerHour >= static_cast<double>(perHour_))
            full.push_back(key);
    }
    for (const std::string& key : full) budgets_.erase(key);
}

}  // namespace server
