#include "engine/audio/audio_helper.h"

#include <exception>
#include <utility>

#include <SDL3/SDL.h>

#include "engine/audio/audio.h"

namespace engine {

AudioHelper::~AudioHelper() { stop(); }

bool AudioHelper::decode(MusicLoadJob* job, std::string fileName) {
    Task task;
    task.job = job;
    task.fileName = std::move(fileName);
    return post(std::move(task));
}

bool AudioHelper::release(std::vector<std::int16_t>& samples) {
    Task task;
    task.samples.swap(samples);
    if (post(std::move(task))) return true;
    samples.swap(task.samples);
    return false;
}

bool AudioHelper::post(Task&& task) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::exception& e) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Audio: nie mozna uruchomic watku pomocniczego (%s)", e.what());
                return false;
            }
        }
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void AudioHelper::run() {
    // A track decodes for a long while in the background: the frame, the step and the worker
    // pool come first (a refused change of priority changes nothing else).
    SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_LOW);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to do
        Task task = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        // The job is not touched after it reports done: the main thread may free it at once.
        if (task.job != nullptr) musicLoadThreadMain(task.job, std::move(task.fileName));
        std::vector<std::int16_t>().swap(task.samples);
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
}

void AudioHelper::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void AudioHelper::stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    thread_ = std::thread();
    stopping_ = false;
}

bool AudioHelper::idle() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && !busy_;
}

}  // namespace engine
