/*
 * Joins the name to the folder and keeps the path only when a status query that follows links
 * finds something there. No folder, a failed query or a missing entry all give nothing.
 */
#include "app/agent_bridge/sidecar.hpp"

#include <system_error>

namespace ostrel::app {

std::optional<std::filesystem::path> find_sidecar(
    const std::optional<std::filesystem::path>& folder, std::string_view name) {
  if (!folder) return std::nullopt;
  std::filesystem::path candidate = *folder / name;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(candidate, error);
  if (error || !std::filesystem::exists(status)) return std::nullopt;
  return candidate;
}

}  // namespace ostrel::app
