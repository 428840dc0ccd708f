#pragma once
// A store worker without threads, for a hub driven one message at a time (the fuzz targets, the
// seed maker): jobs wait until runAll, which runs them and what they hand back on the caller's
// thread, in order, until none is left.
#include <deque>
#include <utility>

#include "server/store/store_worker.h"

namespace server::testing {

class StepStoreWorker final : public StoreWorker {
public:
    explicit StepStoreWorker(Store& store) : store_(store) {}

    void submit(Job job) override { jobs_.push_back(std::move(job)); }

    void runAll() {
        while (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            if (std::function<void()> done = job(store_)) done();
        }
    }

private:
    Store& store_;
    std::deque<Job> jobs_;
};

}  // namespace server::testing
