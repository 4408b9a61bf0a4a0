#include "components/updater/executable_replacement.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "base/process/unique_fd.hpp"
#include "components/updater/file_output.hpp"

namespace ostrel::components::updater {
namespace {

constexpr mode_t EXECUTABLE_MODE = 0755;
constexpr std::string_view CANNOT_CREATE = "cannot create the new executable beside";
constexpr std::string_view CANNOT_WRITE = "cannot write the new executable {}: {}";
constexpr std::string_view CANNOT_REPLACE = "cannot replace";

}  // namespace

tl::expected<void, std::string> replace_executable(const std::filesystem::path& executable,
                                                   std::span<const std::uint8_t> bytes) {
  const std::filesystem::path folder = executable.parent_path();
  std::string staged =
      (folder / ("." + executable.filename().string() + ".update-XXXXXX")).string();
  base::UniqueFd file(::mkostemp(staged.data(), O_CLOEXEC));
  if (!file) return tl::unexpected(file_error(CANNOT_CREATE, executable));

  const auto discard = [&](std::string error) {
    ::unlink(staged.c_str());
    return tl::unexpected(std::move(error));
  };
  if (::fchmod(file.get(), EXECUTABLE_MODE) != 0) {
    return discard(file_error(CANNOT_CREATE, executable));
  }
  if (auto written = write_and_sync(file, bytes); !written) {
    return discard(fmt::format(fmt::runtime(CANNOT_WRITE), staged, written.error()));
  }
  file.reset();
  if (std::rename(staged.c_str(), executable.c_str()) != 0) {
    return discard(file_error(CANNOT_REPLACE, executable));
  }
  // The rename itself reaches the disk only with its folder.
  const base::UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory) ::fsync(directory.get());
  return {};
}

}  // namespace ostrel::components::updater
