/*
 * Binds the store into each job, so the threads run plain callables and know nothing of stores.
 */
#include "server/store/store_worker.h"

#include <utility>

namespace server {

ThreadedStoreWorker::ThreadedStoreWorker(Store& store, int threads, Post post)
    : store_(store), threads_(threads, std::move(post)) {}

void ThreadedStoreWorker::submit(Job job) {
    threads_.submit([this, job = std::move(job)] { return job(store_); });
}

}  // namespace server
