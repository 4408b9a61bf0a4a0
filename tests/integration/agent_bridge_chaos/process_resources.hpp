#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace ostrel::app::testing {

// What this process holds that a bridge fault could leak.
struct ProcessResources {
  std::size_t threads = 0;
  std::size_t descriptors = 0;
  std::size_t resident_bytes = 0;
};

inline std::size_t count_entries(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// Freed memory the allocator keeps cached is given back first, so the figure shows memory
// still in use.
inline std::size_t resident_bytes() {
  ::malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  std::size_t total_pages = 0;
  std::size_t resident_pages = 0;
  statm >> total_pages >> resident_pages;
  return resident_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The highest resident size since the last reset, and a reset of it.
inline std::size_t peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024U;
  }
  return 0;
}
inline void reset_peak_resident_bytes() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline ProcessResources current_resources() {
  return {count_entries("/proc/self/task"), count_entries("/proc/self/fd"), resident_bytes()};
}

// Sanitizers keep freed memory in quarantine and shadow it, so resident size says nothing
// about leaks there; their own leak check covers it instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool RESIDENT_SIZE_IS_MEANINGFUL = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool RESIDENT_SIZE_IS_MEANINGFUL = false;
#else
inline constexpr bool RESIDENT_SIZE_IS_MEANINGFUL = true;
#endif
#else
inline constexpr bool RESIDENT_SIZE_IS_MEANINGFUL = true;
#endif

}  // namespace ostrel::app::testing
