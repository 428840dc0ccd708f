#pragma once
// Threads that take work off the hub's thread: each job runs on one of them and returns what then
// runs back on the hub's executor (handed there by the post function), so the hub's state is only
// ever touched on the hub's own thread. With one thread, jobs run and hand back their results in
// the order they were given.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/base/post.h"

namespace server {

class JobThreads {
public:
    // Runs on one of the threads; what it returns (when anything) is posted.
    using Job = std::function<std::function<void()>()>;

    JobThreads(int threads, Post post);
    ~JobThreads();
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;

    // Jobs start in the order they are given; with several threads they may end in another.
    void submit(Job job);
    // Runs the jobs already given, then ends the threads; later jobs are dropped. What the jobs
    // return is still posted: the executor decides whether it runs.
    void stop();

private:
    void loop();

    Post post_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
