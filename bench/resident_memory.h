#pragma once
// The process's resident memory, as the kernel counts it (Linux only).

#include <fstream>
#include <string>

namespace korvex::bench {

// A figure of /proc/self/status given in kB ("VmRSS:", "VmHWM:"), in MiB.
inline double status_mib(const std::string& wanted)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            long kib = 0;
            status >> kib;
            return static_cast<double>(kib) / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

inline double resident_mib() { return status_mib("VmRSS:"); }

// The peak since start-up or the last reset_peak_resident().
inline double peak_resident_mib() { return status_mib("VmHWM:"); }
inline void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace korvex::bench
