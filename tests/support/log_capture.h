/*
 * Routes SDL's process-wide log output into a list that tests query by copy, exact text or prefix;
 * captured messages are not passed on to the previous output.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

namespace testsupport {

// Captures SDL log messages while alive and restores the previous output function after.
class LogCapture {
public:
    LogCapture() {
        // Read before the replacement, or the destructor would reinstall this object's own
        // callback with a dangling pointer.
        SDL_GetLogOutputFunction(&previous_, &previousData_);
        SDL_SetLogOutputFunction(&LogCapture::output, this);
    }
    // Nested captures must end in reverse order, since each restores what it found.
    ~LogCapture() { SDL_SetLogOutputFunction(previous_, previousData_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> messages() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    // Counts whole-text matches only: "ab" does not count "abc".
    int count(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const std::string& m : messages_) n += m == text ? 1 : 0;
        return n;
    }
    bool containsPrefix(const std::string& prefix) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& m : messages_)
            if (m.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }

private:
    // Static to fit SDL's C callback; the object arrives as userdata.
    static void output(void* self, int, SDL_LogPriority, const char* message) {
        auto* capture = static_cast<LogCapture*>(self);
        std::lock_guard<std::mutex> lock(capture->mutex_);
        capture->messages_.emplace_back(message);
    }

    SDL_LogOutputFunction previous_ = nullptr;
    void* previousData_ = nullptr;
    // SDL may log from another thread during a read.
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

}  // namespace testsupport
