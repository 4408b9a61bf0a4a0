# The Windows build (preset "windows"): the Windows forms of the platform pieces and every part
# of the core whose libraries exist for mingw-w64 on Debian, with their test programs. The
# Linux build's tests/windows runs those programs under Wine.
#
# Left out, and why: base/url (libidn2), base/base64 and base/minisign (libsodium), the
# updater's network and archive parts (libcurl, libzip), base/process and base/paths (POSIX;
# their Windows forms are in their win32/ folders), the shell and everything above it (the
# shell needs base/url; no WebView2 SDK or runtime exists here), and the toast notifier (no
# WinRT notification headers in mingw-w64).
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  message(FATAL_ERROR "OSTREL_PLATFORM=windows needs the toolchain file "
                      "cmake/toolchains/mingw-w64-x86_64.cmake (cmake --preset windows)")
endif()

include(cmake/Modules.cmake)

target_compile_definitions(ostrel_build_settings INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                           NOMINMAX _WIN32_WINNT=0x0A00)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Header-only libraries from the build machine's Debian packages. Only their own folders are put
# on the include path, never /usr/include, whose C library headers are not Windows'.
set(_host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_host_headers})
foreach(_folder nlohmann tl fmt spdlog)
  if(NOT EXISTS /usr/include/${_folder})
    message(FATAL_ERROR "/usr/include/${_folder} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${_folder} ${_host_headers}/${_folder} SYMBOLIC)
endforeach()
function(ostrel_header_only_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${_host_headers})
  target_compile_definitions(${target} INTERFACE ${ARGN})
endfunction()
ostrel_header_only_library(nlohmann_json::nlohmann_json)
ostrel_header_only_library(tl::expected)
ostrel_header_only_library(fmt::fmt FMT_HEADER_ONLY)
# Debian builds spdlog against the separate fmt; without SPDLOG_COMPILED_LIB it is header-only.
ostrel_header_only_library(spdlog::spdlog)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
find_package(Threads REQUIRED)

# Files of shared folders that build anywhere, for folders whose other files do not.
# ostrel_portable_files(<target> FILES <paths under src/...> [DEPS <targets...>])
function(ostrel_portable_files target)
  cmake_parse_arguments(P "" "" "FILES;DEPS" ${ARGN})
  list(TRANSFORM P_FILES PREPEND ${PROJECT_SOURCE_DIR}/src/)
  add_library(${target} STATIC ${P_FILES})
  target_link_libraries(${target} PUBLIC ostrel_build_settings ${P_DEPS})
endfunction()

# The portable core.
ostrel_module(ostrel_base_text base/text)
ostrel_module(ostrel_base_json base/json DEPS ostrel_base_text nlohmann_json::nlohmann_json
              tl::expected)
ostrel_module(ostrel_base_semver base/semver DEPS tl::expected)
ostrel_module(ostrel_base_log base/log DEPS spdlog::spdlog fmt::fmt)
ostrel_module(ostrel_base_environment base/environment DEPS ostrel_base_text)
ostrel_portable_files(ostrel_components_single_instance_message
                      FILES components/single_instance/handover_message.cpp DEPS ostrel_base_text)
ostrel_portable_files(ostrel_components_deep_link_registration
                      FILES components/deep_link/windows_registration.cpp DEPS fmt::fmt)
ostrel_portable_files(ostrel_components_notification_values
                      FILES components/notification/taskbar_flash.cpp DEPS tl::expected)
ostrel_portable_files(ostrel_components_updater_command_line
                      FILES components/updater/installer_command_line.cpp DEPS tl::expected)
ostrel_portable_files(ostrel_app_notification_texts
                      FILES app/notifications/truncate_text.cpp app/notifications/notify_result.cpp
                      DEPS ostrel_base_json)
ostrel_portable_files(ostrel_app_agent_bridge_sidecar FILES app/agent_bridge/sidecar.cpp)

# The Windows forms of the platform pieces.
ostrel_module(ostrel_base_win32 base/win32 DEPS fmt::fmt shell32)
ostrel_module(ostrel_base_process_win32 base/process/win32
              DEPS ostrel_base_win32 tl::expected fmt::fmt Threads::Threads)
ostrel_module(ostrel_base_paths_win32 base/paths/win32 DEPS ostrel_base_win32 shell32 ole32 uuid)
ostrel_module(ostrel_components_single_instance_win32 components/single_instance/win32
              DEPS ostrel_components_single_instance_message ostrel_base_win32 ostrel_base_log
              tl::expected fmt::fmt user32)
ostrel_module(ostrel_components_deep_link_win32 components/deep_link/win32
              DEPS ostrel_components_deep_link_registration ostrel_base_paths_win32
              ostrel_base_win32 tl::expected fmt::fmt advapi32)
ostrel_module(ostrel_components_notification_win32 components/notification/win32
              DEPS ostrel_components_notification_values user32)
ostrel_module(ostrel_components_updater_win32 components/updater/win32
              DEPS ostrel_components_updater_command_line ostrel_base_win32 fmt::fmt shell32 ole32)
ostrel_module(ostrel_app_agent_bridge_win32 app/agent_bridge/win32
              DEPS ostrel_app_agent_bridge_sidecar)

if(OSTREL_BUILD_TESTS)
  include(tests/windows/programs.cmake)
endif()
