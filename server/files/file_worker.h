#pragma once
// The file side off the hub's thread. Uploads write and sync files, a replay's download reads a
// whole file: done on the hub's thread, every other player's message would wait behind the disk. A
// job runs on the worker's thread with the file service and returns what then runs back on the
// hub's executor.
#include <functional>

#include "server/base/job_threads.h"
#include "server/files/file_service.h"

namespace server {

class FileWorker {
public:
    // Runs on the worker's thread; what it returns runs on the hub's executor.
    using Job = std::function<std::function<void()>(FileService&)>;

    virtual ~FileWorker() = default;
    // Jobs run one at a time, in the order they are given, and what they return comes back in that
    // order: a connection's chunks reach the service in the order they came, its close after them.
    virtual void submit(Job job) = 0;
};

// One thread of its own: it keeps the order, and the service holds its lock while it writes, so a
// second thread would only wait.
class ThreadedFileWorker final : public FileWorker {
public:
    ThreadedFileWorker(FileService& files, Post post);

    void submit(Job job) override;
    // Runs the jobs already given, then ends the thread; later jobs are dropped.
    void stop() { thread_.stop(); }

private:
    FileService& files_;
    JobThreads thread_;
};

}  // namespace server
