/*
 * Starts a program on Windows with its standard streams on three pipes, and holds its process and
 * thread handles. spawn validates the command, resolves the program to an absolute path, makes the
 * pipes and limits inheritance to the three child-side handles through an attribute list. It then
 * builds the command line and a wide environment block and calls CreateProcessW. The parent keeps
 * its pipe ends. try_wait, wait and kill work on the process handle, which stays usable after the
 * child ends.
 */
#include "base/process/win32/child_process.hpp"

#include <windows.h>

#include <array>
#include <memory>
#include <string_view>
#include <system_error>

#include "base/process/win32/command_line.hpp"
#include "base/process/win32/environment_block.hpp"
#include "base/process/win32/pipes.hpp"
#include "base/win32/system_error.hpp"

namespace ostrel::base::win32 {
namespace {

constexpr std::string_view NUL_IN_COMMAND = "the command holds a NUL byte";
constexpr std::string_view BAD_VARIABLE_NAME = "an environment variable name is empty or holds '='";
// A GUI program's children would otherwise each open a console window.
constexpr DWORD CREATION_FLAGS =
    CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }
bool path_has_nul(const std::filesystem::path& path) {
  return path.native().find(L'\0') != std::wstring::npos;
}

// The program and working directory are wide paths on Windows, so they are searched for a wide
// NUL; arguments and environment are narrow strings.
std::string_view check_command(const ProcessCommand& command) {
  bool nul = path_has_nul(command.program) ||
             (command.working_directory && path_has_nul(*command.working_directory));
  for (const auto& argument : command.arguments) nul = nul || has_nul(argument);
  for (const auto& [name, value] : command.environment) {
    if (name.empty() || name.find('=') != std::string::npos) return BAD_VARIABLE_NAME;
    nul = nul || has_nul(name) || has_nul(value);
  }
  return nul ? NUL_IN_COMMAND : std::string_view{};
}

struct FreeEnvironment {
  void operator()(wchar_t* block) const { ::FreeEnvironmentStringsW(block); }
};

// The inherited block is freed once environment_block has built the new one from it.
std::wstring child_environment(const ProcessCommand& command) {
  const std::unique_ptr<wchar_t, FreeEnvironment> inherited(::GetEnvironmentStringsW());
  return environment_block(inherited.get(), command.environment);
}

// The attribute list that limits what the child inherits to its three pipe ends.
class InheritedHandles {
 public:
  // Takes two calls: the first passes no list and only reports the size needed, so its result is
  // ignored; the second fills storage of that size.
  static tl::expected<std::unique_ptr<InheritedHandles>, std::string> create(
      std::array<HANDLE, 3> handles) {
    // Allocated on the heap so that the list's address, and the handles_ array it points into,
    // stay put when the result is moved.
    auto list = std::unique_ptr<InheritedHandles>(new InheritedHandles(handles));
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    list->storage_.resize(size);
    if (!::InitializeProcThreadAttributeList(list->get(), 1, 0, &size)) {
      return tl::unexpected(last_error_text());
    }
    // Set only once the list exists, so the destructor deletes only an initialised list, also when
    // UpdateProcThreadAttribute fails.
    list->initialised_ = true;
    if (!::UpdateProcThreadAttribute(list->get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                     list->handles_.data(), sizeof(list->handles_), nullptr,
                                     nullptr)) {
      return tl::unexpected(last_error_text());
    }
    return list;
  }
  ~InheritedHandles() {
    if (initialised_) ::DeleteProcThreadAttributeList(get());
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST get() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
  }

 private:
  explicit InheritedHandles(std::array<HANDLE, 3> handles) : handles_(handles) {}
  // The list points into this array, so both live together.
  std::array<HANDLE, 3> handles_;
  std::vector<unsigned char> storage_;
  bool initialised_ = false;
};

}  // namespace

tl::expected<ChildProcess, std::string> ChildProcess::spawn(const ProcessCommand& command) {
  if (const std::string_view problem = check_command(command); !problem.empty()) {
    return tl::unexpected(std::string(problem));
  }
  // Resolved here: a relative path would otherwise be taken from the new working directory.
  std::error_code absolute_error;
  const std::filesystem::path program = std::filesystem::absolute(command.program, absolute_error);
  if (absolute_error) return tl::unexpected(absolute_error.message());

  auto in = input_pipe();
  if (!in) return tl::unexpected(in.error());
  auto out = output_pipe();
  if (!out) return tl::unexpected(out.error());
  auto err = output_pipe();
  if (!err) return tl::unexpected(err.error());
  // Only these three handles pass to the child even though CreateProcessW is told to inherit
  // handles; other inheritable handles of this process stay out.
  auto inherited = InheritedHandles::create({in->child.get(), out->child.get(), err->child.get()});
  if (!inherited) return tl::unexpected(inherited.error());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in->child.get();
  startup.StartupInfo.hStdOutput = out->child.get();
  startup.StartupInfo.hStdError = err->child.get();
  startup.lpAttributeList = (*inherited)->get();

  std::wstring command_line = child_command_line(program, command.arguments);
  std::wstring environment = child_environment(command);
  PROCESS_INFORMATION created{};
  // The attribute list must outlive this call, and inherited lives until spawn returns. On
  // failure, the pipes and the list are released by their owners.
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATION_FLAGS, environment.data(),
                        command.working_directory ? command.working_directory->c_str() : nullptr,
                        &startup.StartupInfo, &created)) {
    return tl::unexpected(last_error_text());
  }
  // The child-side pipe handles close when in, out and err go out of scope, which leaves the
  // child's copies as the only ones.
  return ChildProcess(UniqueHandle(created.hProcess), UniqueHandle(created.hThread),
                      created.dwProcessId, std::move(in->parent), std::move(out->parent),
                      std::move(err->parent));
}

ChildProcess::ChildProcess(UniqueHandle process, UniqueHandle thread, std::uint32_t id,
                           UniqueHandle in, UniqueHandle out, UniqueHandle err) noexcept
    : process_(std::move(process)),
      thread_(std::move(thread)),
      id_(id),
      stdin_(std::move(in)),
      stdout_(std::move(out)),
      stderr_(std::move(err)) {}

// Meaningful only once the process handle is signalled; earlier, GetExitCodeProcess reports
// STILL_ACTIVE as if it were an exit code.
tl::expected<ExitStatus, std::string> ChildProcess::exit_status() {
  DWORD code = 0;
  if (!::GetExitCodeProcess(process_.get(), &code)) return tl::unexpected(last_error_text());
  return ExitStatus(code);
}

// The process handle is signalled when the child has ended; its exit code alone could not
// tell a running child from one that ended with STILL_ACTIVE (259).
tl::expected<std::optional<ExitStatus>, std::string> ChildProcess::try_wait() {
  switch (::WaitForSingleObject(process_.get(), 0)) {
    case WAIT_OBJECT_0:
      return exit_status();
    case WAIT_TIMEOUT:
      return std::nullopt;
    default:
      return tl::unexpected(last_error_text());
  }
}

tl::expected<void, std::string> ChildProcess::kill() {
  // KILLED_EXIT_CODE becomes the code that try_wait and wait report afterwards.
  if (::TerminateProcess(process_.get(), KILLED_EXIT_CODE)) return {};
  const std::string error = last_error_text();
  // Terminating a process that has already ended is refused; there is nothing left to do.
  if (::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return {};
  return tl::unexpected(error);
}

tl::expected<ExitStatus, std::string> ChildProcess::wait() {
  // Any result other than WAIT_OBJECT_0, such as WAIT_FAILED, is reported with the last error's
  // text.
  if (::WaitForSingleObject(process_.get(), INFINITE) != WAIT_OBJECT_0) {
    return tl::unexpected(last_error_text());
  }
  return exit_status();
}

}  // namespace ostrel::base::win32
