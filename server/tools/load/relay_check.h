#pragma once
// What the load tool checks and reports: that the packets of one sender arrive at their receiver
// each once, in the order sent and undamaged; the spread of their relay times; and a process's CPU
// time and memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace server::load {

// A relay packet of the load tool: its sequence number, the sending time and a filler that
// depends on both, so a damaged packet shows.
void writeLoadPacket(std::vector<std::uint8_t>& out, std::uint32_t sequence, std::uint64_t sentNs, int size);
// False when the packet is too short or its filler does not match.
bool readLoadPacket(const std::uint8_t* bytes, std::size_t size, std::uint32_t& sequence, std::uint64_t& sentNs);

// The packets one receiver got from its one sender.
class SequenceCheck {
public:
    explicit SequenceCheck(std::size_t capacity = 0) : seen_(capacity, 0) {}

    void arrived(std::uint32_t sequence);
    void damaged() { ++damaged_; }

    std::uint64_t received() const { return received_; }
    std::uint64_t duplicated() const { return duplicated_; }
    // Arrived after a packet sent later than it.
    std::uint64_t reordered() const { return reordered_; }
    // Damaged, or with a sequence number that was never sent.
    std::uint64_t corrupt() const { return damaged_ + unknown_; }
    // Of `sent` packets, those that never arrived.
    std::uint64_t lost(std::uint64_t sent) const;

private:
    std::vector<std::uint8_t> seen_;
    std::uint32_t next_ = 0;  // one past the highest sequence seen
    std::uint64_t received_ = 0, duplicated_ = 0, reordered_ = 0, damaged_ = 0, unknown_ = 0;
};

// The value below which the given fraction of the samples lies (nearest rank); reorders them.
std::uint32_t percentile(std::vector<std::uint32_t>& samples, double fraction);

// User plus system CPU seconds a process has used, from /proc/<pid>/stat.
std::optional<double> processCpuSeconds(int pid);

// A process's resident memory now and at its highest, in bytes, from /proc/<pid>/status.
struct ProcessMemory {
    std::uint64_t resident = 0, peak = 0;
};
std::optional<ProcessMemory> processMemory(int pid);

}  // namespace server::load
