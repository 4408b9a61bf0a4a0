/*
 * A temporary folder that lives as long as its object, made with mkdtemp under the system
 * temporary folder and removed recursively on destruction, plus binary file helpers that throw on
 * failure.
 */
#include "support/scratch_folder.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ostrel::testing {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside the string's own buffer, so `pattern` then names the
  // created folder.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Errors are swallowed so destruction never throws.
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  // The stream is checked after writing, so both a failed open and a failed write throw. Missing
  // parent folders are not created.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace ostrel::testing
