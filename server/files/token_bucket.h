#pragma once
// A rate limit: a bucket that holds at most `burst` tokens, refills at `ratePerSecond`, and starts
// full. A request takes its cost or, when the bucket holds less, is refused and takes nothing.
#include <algorithm>
#include <chrono>

namespace server {

class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double ratePerSecond, double burst, Clock::time_point now)
        : rate_(ratePerSecond), burst_(burst), tokens_(burst), last_(now) {}

    bool take(double cost, Clock::time_point now) {
        if (now > last_) {
            const double seconds = std::chrono::duration<double>(now - last_).count();
            tokens_ = std::min(burst_, tokens_ + seconds * rate_);
            last_ = now;
        }
        if (cost > tokens_) return false;
        tokens_ -= cost;
        return true;
    }

private:
    double rate_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace server
