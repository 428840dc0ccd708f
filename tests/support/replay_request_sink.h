#pragma once
// A game-server request sink that counts replay-list requests and keeps the replays asked for.
#include <cstdint>
#include <string>
#include <vector>

#include "game/online/server/online_client.h"

namespace testsupport {

struct ReplayRequestSink : game::OnlineRequestSink {
    int lists = 0;
    std::vector<std::string> replays;
    void serverList() override {}
    void join(std::uint32_t) override {}
    void create(const std::string&, bool) override {}
    void replayList() override { ++lists; }
    void replay(const std::string& name) override { replays.push_back(name); }
};

}  // namespace testsupport
