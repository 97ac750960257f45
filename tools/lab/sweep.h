#pragma once
// Runs independent shots on several worker processes and hands their lines
// back in shot order, so a sweep prints the same bytes with any number of jobs.
#include <functional>
#include <string>

namespace swish::lab {

struct ShotLine {
    std::string result;  // CLEAR, NORMAL, HOOP, MISS or empty when unresolved
    std::string json;
};

/// Calls `shoot(i)` for every i in [0, count), on `jobs` forked workers (1:
/// in this process), and `emit(i, line)` in order of i on the calling process.
/// Returns false, with `why`, when a worker could not start or died.
bool RunShots(int count, int jobs, const std::function<ShotLine(int)>& shoot,
              const std::function<void(int, const ShotLine&)>& emit, std::string* why);

}  // namespace swish::lab
