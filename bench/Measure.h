#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// Times two ways of doing the same work side by side: the rounds interleave
// them so that the machine's drift hits both alike, and the ratio is that of
// their medians. Absolute times on a shared machine are noise; the ratio is
// the figure.
namespace bench {

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Ratio {
    double measured = 0;
    double bare = 0;
    double ratio() const { return measured / bare; }
};

inline Ratio SideBySide(int rounds, const std::function<void()>& measured,
                        const std::function<void()>& bare) {
    std::vector<double> ours, theirs;
    measured(); // one round each to warm caches and load libraries
    bare();
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            ours.push_back(seconds(measured));
            theirs.push_back(seconds(bare));
        } else {
            theirs.push_back(seconds(bare));
            ours.push_back(seconds(measured));
        }
    }
    return {median(ours), median(theirs)};
}

// One line per figure: name, ratio, goal, and both medians, times in ms
// unless another unit is named for figures that are not times.
inline bool Report(const char* name, const Ratio& r, double goal, const char* unit = nullptr) {
    const bool met = r.ratio() <= goal;
    const double scale = unit == nullptr ? 1000 : 1;
    std::printf("%-28s %6.3fx  (goal <= %.2fx, %s)  median %.3f %s against %.3f %s\n", name,
                r.ratio(), goal, met ? "met" : "MISSED", r.measured * scale,
                unit == nullptr ? "ms" : unit, r.bare * scale, unit == nullptr ? "ms" : unit);
    return met;
}

// A figure that has no goal: what the work stands on, not what our code adds.
inline void Note(const char* name, const Ratio& r, const char* unit = nullptr) {
    const double scale = unit == nullptr ? 1000 : 1;
    std::printf("%-28s %6.3fx  (no goal: the floor)  median %.3f %s against %.3f %s\n", name,
                r.ratio(), r.measured * scale, unit == nullptr ? "ms" : unit, r.bare * scale,
                unit == nullptr ? "ms" : unit);
}

} // namespace bench
