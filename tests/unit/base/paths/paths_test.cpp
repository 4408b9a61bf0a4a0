/*
 * Tests how the path helpers pick the executable, home, XDG and runtime folders from the
 * environment. ScopedVariable sets or unsets one environment variable and restores it when it goes
 * out of scope, so each test leaves the process environment as it found it. Nested scopes let one
 * test try a set, relative, empty and unset value in turn.
 */
#include "base/paths/paths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace ostrel::base {
namespace {

// Sets or clears one variable for the life of a test and puts the old value back.
class ScopedVariable {
 public:
  // The old value is saved before the change so the destructor can restore it. A null `value`
  // unsets the variable.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Copying is deleted so only one object restores the variable when it is destroyed.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object. The string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, ExecutablePathIsThisTestProgram) {
  const auto path = executable_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->is_absolute());
  // The test binary is named unit_base_paths, so the resolved path must end in that name.
  EXPECT_EQ(path->filename(), "unit_base_paths");
}

TEST(Paths, HomeComesFromTheVariableElseFromTheAccount) {
  {
    const ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(home_directory(), std::filesystem::path("/home/someone"));
  }
  // With HOME unset the home folder must still resolve, from the user's account entry, to an
  // absolute path.
  const ScopedVariable no_home("HOME", nullptr);
  const auto from_account = home_directory();
  ASSERT_TRUE(from_account.has_value());
  EXPECT_TRUE(from_account->is_absolute());
}

TEST(Paths, XdgFoldersFollowTheirVariablesOnlyWhenAbsolute) {
  using Getter = std::optional<std::filesystem::path> (*)();
  struct Case {
    const char* variable;
    Getter getter;
    const char* default_under_home;
  };
  const Case table[] = {
      {"XDG_CONFIG_HOME", config_home, "/home/someone/.config"},
      {"XDG_DATA_HOME", data_home, "/home/someone/.local/share"},
      {"XDG_CACHE_HOME", cache_home, "/home/someone/.cache"},
  };
  const ScopedVariable home("HOME", "/home/someone");
  // For each variable, an absolute value is used as given. A relative, empty or unset value falls
  // back to the default under HOME "/home/someone".
  for (const auto& [variable, getter, default_path] : table) {
    {
      const ScopedVariable set(variable, "/elsewhere/folder");
      EXPECT_EQ(getter(), std::filesystem::path("/elsewhere/folder")) << variable;
    }
    {
      const ScopedVariable relative(variable, "relative/folder");
      EXPECT_EQ(getter(), std::filesystem::path(default_path)) << variable;
    }
    {
      const ScopedVariable empty(variable, "");
      EXPECT_EQ(getter(), std::filesystem::path(default_path)) << variable;
    }
    const ScopedVariable unset(variable, nullptr);
    EXPECT_EQ(getter(), std::filesystem::path(default_path)) << variable;
  }
}

TEST(Paths, TheApplicationsFoldersAreNamedByItsIdentifierInTheUsersFolders) {
  const ScopedVariable config("XDG_CONFIG_HOME", "/elsewhere/config");
  const ScopedVariable data("XDG_DATA_HOME", "/elsewhere/data");
  const ScopedVariable cache("XDG_CACHE_HOME", "/elsewhere/cache");
  // Each folder is the matching XDG folder with the identifier appended as one more component.
  EXPECT_EQ(app_folder(UserFolder::Config, "com.ostrel.app"),
            std::filesystem::path("/elsewhere/config/com.ostrel.app"));
  EXPECT_EQ(app_folder(UserFolder::Data, "com.ostrel.app"),
            std::filesystem::path("/elsewhere/data/com.ostrel.app"));
  EXPECT_EQ(app_folder(UserFolder::Cache, "com.ostrel.app"),
            std::filesystem::path("/elsewhere/cache/com.ostrel.app"));
}

TEST(Paths, RuntimeDirectoryFollowsItsVariable) {
  const ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/4242");
  EXPECT_EQ(runtime_directory(), std::filesystem::path("/run/user/4242"));
}

TEST(Paths, RuntimeDirectoryFallbackIsAPrivateFolderUnderTmp) {
  // Both an unset variable and a relative value must lead to the fallback folder.
  for (const char* value : {static_cast<const char*>(nullptr), "not/absolute"}) {
    const ScopedVariable runtime("XDG_RUNTIME_DIR", value);
    const auto folder = runtime_directory();
    ASSERT_TRUE(folder.has_value()) << folder.error();
    // For example, uid 1000 gives "/tmp/ostrel-runtime-1000".
    EXPECT_EQ(*folder, std::filesystem::path("/tmp/ostrel-runtime-" + std::to_string(::getuid())));
    struct stat info {};
    // lstat does not follow links, so a symlink at that path would fail the S_ISDIR check.
    ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masking with 0777 drops the file-type bits, leaving only the permissions, which must be
    // owner-only.
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    EXPECT_EQ(info.st_uid, ::getuid());
  }
}

}  // namespace
}  // namespace ostrel::base
