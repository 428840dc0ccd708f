#pragma once
// A store worker and file worker without threads, for a hub driven one message at a time (the fuzz
// targets, the seed maker, hub tests): jobs of both kinds wait in one queue until runAll, which
// runs them and what they hand back on the caller's thread, in order, until none is left.
#include <deque>
#include <functional>
#include <utility>

#include "server/files/file_worker.h"
#include "server/store/store_worker.h"

namespace server::testing {

class StepWorker final : public StoreWorker, public FileWorker {
public:
    StepWorker(Store& store, FileService& files) : store_(store), files_(files) {}

    void submit(StoreWorker::Job job) override {
        jobs_.push_back([this, job = std::move(job)] { return job(store_); });
    }
    void submit(FileWorker::Job job) override {
        jobs_.push_back([this, job = std::move(job)] { return job(files_); });
    }

    void runAll() {
        while (!jobs_.empty()) {
            std::function<std::function<void()>()> job = std::move(jobs_.front());
            jobs_.pop_front();
            if (std::function<void()> done = job()) done();
        }
    }

private:
    Store& store_;
    FileService& files_;
    std::deque<std::function<std::function<void()>()>> jobs_;
};

}  // namespace server::testing
