#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct MusicLoadJob;

// The audio's one background thread: it decodes music tracks and frees the samples of tracks
// given up, in the order asked. The first request starts it and it is kept: a thread started per
// track, and joined after it, cost the main thread up to milliseconds in the frame that switched
// music. All calls come from the main thread.
class AudioHelper {
public:
    AudioHelper() = default;
    AudioHelper(const AudioHelper&) = delete;
    AudioHelper& operator=(const AudioHelper&) = delete;
    ~AudioHelper();

    // Queues the job's decode (musicLoadThreadMain); the job must live until it reports done.
    // False when no thread could be started: nothing was queued.
    bool decode(MusicLoadJob* job, std::string fileName);
    // Takes the samples to free them there. False when no thread could be started: the samples
    // stay with the caller.
    bool release(std::vector<std::int16_t>& samples);
    // Blocks until everything queued so far is done.
    void finish();
    // Does what is queued, then ends the thread; a later request starts another.
    void stop();
    // Nothing queued and nothing under way.
    bool idle();

private:
    struct Task {
        MusicLoadJob* job = nullptr;  // a decode, or else a release of samples
        std::string fileName;
        std::vector<std::int16_t> samples;
    };
    bool post(Task&& task);
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;  // a task, or the end
    std::condition_variable done_;  // a task finished
    std::deque<Task> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
