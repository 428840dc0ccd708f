#pragma once
// The store off the hub's thread. A job runs on a thread of the worker with the store and returns
// what then runs back on the hub's executor (handed there by the post function, as the bus hands
// its messages), so the hub's state is only ever touched on the hub's own thread and no query ever
// holds up a relayed packet.
#include <functional>

#include "server/base/job_threads.h"
#include "server/store/store.h"

namespace server {

class StoreWorker {
public:
    // Runs on a store thread; what it returns runs on the hub's executor.
    using Job = std::function<std::function<void()>(Store&)>;

    virtual ~StoreWorker() = default;
    // Jobs start in the order they are given; with several threads they may end in another.
    virtual void submit(Job job) = 0;
};

// Threads of its own: one for SQLite (its connection belongs to one thread), a few for
// PostgreSQL (each takes a connection of the store's pool for a job).
class ThreadedStoreWorker final : public StoreWorker {
public:
    ThreadedStoreWorker(Store& store, int threads, Post post);

    void submit(Job job) override;
    // Runs the jobs already given, then ends the threads; later jobs are dropped. What the jobs
    // return is still posted: the executor decides whether it runs.
    void stop() { threads_.stop(); }

private:
    Store& store_;
    JobThreads threads_;
};

}  // namespace server
