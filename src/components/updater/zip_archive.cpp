/*
 * Unpacks a ZIP archive held in memory into a folder with libzip and refuses any entry whose name
 * could reach outside it. Entry names are split on both separators into cleaned parts, checked,
 * and rebuilt under the folder. Folders are created as needed, and each file entry is copied into
 * a new file in fixed-size chunks. The first failing entry stops the unpacking and its reason is
 * returned.
 */
#include "components/updater/zip_archive.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <zip.h>

#include <array>
#include <memory>
#include <vector>

#include "base/files/file_io.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view NOT_AN_ARCHIVE = "the update archive cannot be read: {}";
constexpr std::string_view ESCAPING_ENTRY =
    "the update archive has an entry that would land outside its folder: {}";
constexpr std::string_view BAD_ENTRY = "the update archive's entry {} cannot be read: {}";
constexpr std::string_view CANNOT_CREATE = "cannot create";
constexpr std::size_t COPY_BUFFER_SIZE = 64 * 1024;

struct ZipClose {
  // zip_discard closes the read-only archive without writing anything back and frees the source it
  // was opened from.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Splits on '/' and '\' alike and drops empty and "." parts, so "a//./b\c" gives a, b, c; ".." is
// kept so the caller can refuse it.
std::vector<std::string> entry_parts(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : name) {
    if (c == '/' || c == '\\') {
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty() && part != ".") parts.push_back(part);
  return parts;
}

tl::expected<void, std::string> extract_file(zip_t* archive, zip_uint64_t index,
                                             std::string_view name,
                                             const std::filesystem::path& target) {
  const std::unique_ptr<zip_file_t, ZipFileClose> entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    return tl::unexpected(fmt::format(BAD_ENTRY, name, zip_strerror(archive)));
  }
  const base::UniqueFd file(
      ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!file) return tl::unexpected(base::file_error(CANNOT_CREATE, target));
  std::array<std::uint8_t, COPY_BUFFER_SIZE> buffer{};
  while (true) {
    // zip_fread gives a negative count on error, zero at the end of the entry, and otherwise the
    // number of bytes read.
    const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (read < 0) {
      return tl::unexpected(fmt::format(BAD_ENTRY, name, zip_file_strerror(entry.get())));
    }
    if (read == 0) break;
    const std::span<const std::uint8_t> chunk(buffer.data(), static_cast<std::size_t>(read));
    if (auto written = base::write_all(file, chunk); !written) {
      return tl::unexpected(base::file_error(CANNOT_CREATE, target, written.error()));
    }
  }
  return {};
}

}  // namespace

bool is_contained_entry_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  const auto parts = entry_parts(name);
  // A name made only of separators and "." parts, such as "./", names the folder itself and is
  // refused.
  if (parts.empty()) return false;
  // "C:" names a drive on the system the archive was made for.
  if (parts.front().size() >= 2 && parts.front()[1] == ':') return false;
  // Any ".." part is refused, even in a name like "a/.." that would stay inside.
  return std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p == ".."; });
}

tl::expected<void, std::string> unpack_zip(const std::filesystem::path& folder,
                                           std::span<const std::uint8_t> archive_bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(archive_bytes.data(), archive_bytes.size(), 0, &error);
  if (source == nullptr) {
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return tl::unexpected(fmt::format(NOT_AN_ARCHIVE, reason));
  }
  const std::unique_ptr<zip_t, ZipClose> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // The source is freed here because no archive was opened to own it; once an archive is open,
    // it owns the source.
    zip_source_free(source);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return tl::unexpected(fmt::format(NOT_AN_ARCHIVE, reason));
  }
  zip_error_fini(&error);

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw_name = zip_get_name(archive.get(), index, 0);
    // A name libzip cannot give reads as empty, and the check below refuses it.
    const std::string_view name = raw_name != nullptr ? raw_name : "";
    if (!is_contained_entry_name(name)) {
      return tl::unexpected(fmt::format(ESCAPING_ENTRY, name));
    }
    std::filesystem::path target = folder;
    for (const auto& part : entry_parts(name)) target /= part;
    // Reading back() is safe because empty names were refused; a trailing separator marks a folder
    // entry.
    const bool is_folder = name.back() == '/' || name.back() == '\\';
    std::error_code created;
    std::filesystem::create_directories(is_folder ? target : target.parent_path(), created);
    if (created) {
      return tl::unexpected(base::file_error(CANNOT_CREATE, target, created.message()));
    }
    if (is_folder) continue;
    if (auto extracted = extract_file(archive.get(), index, name, target); !extracted) {
      return extracted;
    }
  }
  return {};
}

}  // namespace ostrel::components::updater
