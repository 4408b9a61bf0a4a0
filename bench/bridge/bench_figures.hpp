/*
 * Timing helpers shared by the bridge benchmarks: a steady clock, a median, a runner that
 * alternates a measured task with its floor, and two printers. run_paired calls both tasks once
 * per run and reduces each side's seconds to a median, giving a Paired value. That value then goes
 * to print_time_per_item or print_throughput, which scale it by an item count the caller supplies.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes the values by copy, so sorting leaves the caller's vector unchanged. For an even count it
// averages the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, so middle is 2 and the
// result is (2 + 3) / 2 = 2.5.
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the measured side and its floor in alternating order, so that drift in the machine's
// load hits both alike; gives the median seconds of each.
struct Paired {
  double measured;
  double floor;
};

inline Paired run_paired(int runs, const std::function<double()>& measured,
                         const std::function<double()>& floor) {
  std::vector<double> measured_times;
  std::vector<double> floor_times;
  for (int run = 0; run < runs; ++run) {
    // Even runs time the measured side first and odd runs time the floor first, so neither side
    // always runs on a cache or load state left by the other.
    if (run % 2 == 0) {
      measured_times.push_back(measured());
      floor_times.push_back(floor());
    } else {
      floor_times.push_back(floor());
      measured_times.push_back(measured());
    }
  }
  return {median(measured_times), median(floor_times)};
}

// One figure: what was measured, against its floor from the same run.
inline void print_time_per_item(const std::string& what, const std::string& floor_name,
                                Paired seconds, double items) {
  std::printf("%s\n", what.c_str());
  // Seconds over items, times 1e6, gives microseconds per item: 0.1 s for 2000 calls prints 50.00
  // us.
  std::printf("  %-32s %10.2f us\n", "measured", seconds.measured / items * 1e6);
  std::printf("  %-32s %10.2f us\n", floor_name.c_str(), seconds.floor / items * 1e6);
  std::printf("  ratio to the floor: %.2fx\n", seconds.measured / seconds.floor);
}

inline void print_throughput(const std::string& what, const std::string& unit,
                             const std::string& floor_name, Paired seconds, double items,
                             double bytes) {
  const auto line = [&](const std::string& name, double time) {
    std::printf("  %-32s %12.0f %s/s %10.1f MB/s\n", name.c_str(), items / time, unit.c_str(),
                bytes / time / 1e6);
  };
  std::printf("%s\n", what.c_str());
  line("measured", seconds.measured);
  line(floor_name, seconds.floor);
  // Measured throughput over floor throughput is (items / measured) / (items / floor), which is
  // floor / measured. A run of 2 s against a 1 s floor prints 0.50x.
  std::printf("  ratio of throughput to the floor: %.2fx\n", seconds.floor / seconds.measured);
}

}  // namespace ostrel::bench
