#pragma once
// A file service that takes its time: every call waits a set delay before the service under it
// runs it, as a slow or busy disk would, so that a test can show who waits for it.
#include <atomic>
#include <chrono>
#include <thread>

#include "server/files/file_service.h"

namespace servertest {

class SlowFileService final : public server::FileService {
public:
    SlowFileService(server::FileService& inner, std::chrono::milliseconds delay) : inner_(inner), delay_(delay) {}

    void uploadChunk(const server::FileRequester& who, const std::uint8_t* payload, int length,
                     const server::SendFn& send) override {
        wait();
        inner_.uploadChunk(who, payload, length, send);
    }
    void listReplays(const server::FileRequester& who, const server::SendFn& send) override {
        wait();
        inner_.listReplays(who, send);
    }
    void downloadReplay(const server::FileRequester& who, const std::uint8_t* payload, int length,
                        const server::SendFn& send) override {
        wait();
        inner_.downloadReplay(who, payload, length, send);
    }
    void connectionClosed(std::uint64_t connectionId) override {
        wait();
        inner_.connectionClosed(connectionId);
    }

    // Calls begun so far.
    int calls() const { return calls_.load(); }

private:
    void wait() {
        calls_.fetch_add(1);
        std::this_thread::sleep_for(delay_);
    }

    server::FileService& inner_;
    std::chrono::milliseconds delay_;
    std::atomic<int> calls_{0};
};

}  // namespace servertest
