#include "shell/gtk/sandbox_sockets.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::shell::gtk {
namespace {

// A folder path of exactly that many bytes.
std::string folder_of_length(std::size_t length) {
  std::string folder = "/run/user/";
  folder.resize(length, 'x');
  return folder;
}

TEST(RuntimeFolder, TheEngineSocketsFitUnderAFolderOfUpTo79Bytes) {
  // Measured: the engine's accessibility proxy could not be bound under an 80-byte folder.
  EXPECT_EQ(RUNTIME_FOLDER_LIMIT, 79U);
  EXPECT_EQ(runtime_folder_error("/run/user/1000"), std::nullopt);
  EXPECT_EQ(runtime_folder_error(folder_of_length(79)), std::nullopt);
}

TEST(RuntimeFolder, ADeeperFolderIsNamedWithItsLengthAndTheLimit) {
  const std::string folder = folder_of_length(80);
  EXPECT_EQ(runtime_folder_error(folder),
            "the runtime folder " + folder +
                " is too deep for the web engine's sandbox: its path has 80 bytes, and the "
                "sockets the engine makes there fit in a socket address (107 bytes) only if it "
                "has at most 79; set XDG_RUNTIME_DIR to a shorter folder");
  EXPECT_NE(runtime_folder_error(folder_of_length(200)), std::nullopt);
}

}  // namespace
}  // namespace ostrel::shell::gtk
