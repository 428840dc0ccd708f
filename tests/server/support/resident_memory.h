#pragma once
// The test process's resident memory: the server under test runs inside it.
#include <unistd.h>

#include <fstream>

namespace servertest {

inline long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace servertest
