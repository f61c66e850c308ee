#pragma once
// The process's resident memory, as the kernel counts it (Linux only).

#include <fstream>
#include <string>

namespace korvex::bench {

inline double resident_mib()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return static_cast<double>(kib) / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

} // namespace korvex::bench
