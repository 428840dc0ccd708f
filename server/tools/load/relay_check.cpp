/*
 * Writes and checks the relay packets, keeps count of what a receiver got, and reads a process's
 * use of CPU and memory from /proc. The filler is computed from the packet's own header, so the
 * receiver can check a packet without knowing what was sent. The /proc readers return nothing
 * rather than a partial result.
 */
#include "server/tools/load/relay_check.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace server::load {

namespace {

constexpr int kHeaderBytes = 12;

// Only the low 8 bits of the sum are kept: sequence 1, time 0 and index 12 give 131 + 12 = 143.
// The index makes neighbouring bytes differ.
std::uint8_t fillerByte(std::uint32_t sequence, std::uint64_t sentNs, int index) {
    return static_cast<std::uint8_t>(sequence * 131u + static_cast<std::uint32_t>(sentNs) * 7u +
                                     static_cast<unsigned>(index));
}

}  // namespace

// Appends to out, lowest byte first: sequence 258 starts with 2, 1, 0, 0. A size below 12 still
// gives the whole header.
void writeLoadPacket(std::vector<std::uint8_t>& out, std::uint32_t sequence, std::uint64_t sentNs, int size) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(sequence >> (8 * i)));
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(sentNs >> (8 * i)));
    for (int i = kHeaderBytes; i < size; ++i) out.push_back(fillerByte(sequence, sentNs, i));
}

bool readLoadPacket(const std::uint8_t* bytes, std::size_t size, std::uint32_t& sequence, std::uint64_t& sentNs) {
    if (size < static_cast<std::size_t>(kHeaderBytes)) return false;
    sequence = 0;
    sentNs = 0;
    for (int i = 0; i < 4; ++i) sequence |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    for (int i = 0; i < 8; ++i) sentNs |= static_cast<std::uint64_t>(bytes[4 + i]) << (8 * i);
    for (std::size_t i = kHeaderBytes; i < size; ++i)
        if (bytes[i] != fillerByte(sequence, sentNs, static_cast<int>(i))) return false;
    return true;
}

void SequenceCheck::arrived(std::uint32_t sequence) {
    // A number beyond the capacity has no place in seen_, so it counts as corrupt.
    if (sequence >= seen_.size()) {
        ++unknown_;
        return;
    }
    if (seen_[sequence]) {
        ++duplicated_;
        return;
    }
    seen_[sequence] = 1;
    ++received_;
    // Arrivals 0, 2, 1 move next_ to 1 and then 3, so only the 1 counts as reordered. A gap alone
    // does not.
    if (sequence < next_)
        ++reordered_;
    else
        next_ = sequence + 1;
}

std::uint64_t SequenceCheck::lost(std::uint64_t sent) const { return sent > received_ ? sent - received_ : 0; }

std::uint32_t percentile(std::vector<std::uint32_t>& samples, double fraction) {
    if (samples.empty()) return 0;
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(samples.size()));
    // Ranks start at 1 and indexes at 0: half of 5 samples is 2.5, rounded up to rank 3, index 2.
    // The limits keep fractions 0 and 1 inside the vector.
    const std::size_t index = std::min(samples.size() - 1, static_cast<std::size_t>(std::max(rank, 1.0)) - 1);
    // Puts just this one element in its sorted place, which is cheaper than a full sort.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
    return samples[index];
}

std::optional<double> processCpuSeconds(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name in brackets may hold blanks: the fields are counted after its end.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    const auto number = [](const std::string& text, unsigned long long& out) {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole field must be a number, not just its beginning.
        return ec == std::errc() && end == text.data() + text.size();
    };
    // Fields from the third on (state first): user time is the 14th, system time the 15th.
    int read = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 && number(field, utime)) ++read;
        if (index == 15 && number(field, stime)) ++read;
    }
    if (read != 2) return std::nullopt;
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return std::nullopt;
    // 250 ticks at 100 a second are 2.5 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(ticks);
}

std::optional<ProcessMemory> processMemory(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    ProcessMemory memory;
    int read = 0;
    for (std::string line; std::getline(file, line);) {
        // "VmRSS:     12345 kB"
        std::uint64_t* field = line.rfind("VmRSS:", 0) == 0 ? &memory.resident : line.rfind("VmHWM:", 0) == 0 ? &memory.peak : nullptr;
        if (!field) continue;
        // Both labels are 6 characters long.
        std::istringstream value(line.substr(6));
        std::uint64_t kilobytes = 0;
        if (value >> kilobytes) {
            *field = kilobytes * 1024;
            ++read;
        }
    }
    // Both values are needed; a process that is gone gives neither.
    if (read != 2) return std::nullopt;
    return memory;
}

}  // namespace server::load
