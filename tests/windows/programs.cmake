# The Windows test programs and their fixtures (part of the Windows build). The Linux build's
# tests/windows/CMakeLists.txt runs them under Wine.

# GoogleTest from Debian's source package, built with the cross compiler.
set(_googletest_source /usr/src/googletest)
if(NOT EXISTS ${_googletest_source}/CMakeLists.txt)
  message(FATAL_ERROR "${_googletest_source} is missing: run scripts/setup.sh")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${_googletest_source} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(_windows_tests ${PROJECT_SOURCE_DIR}/tests/windows)

add_library(ostrel_windows_test_support STATIC ${_windows_tests}/support/output_lines.cpp
            ${_windows_tests}/support/program_files.cpp)
target_include_directories(ostrel_windows_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(ostrel_windows_test_support PUBLIC ostrel_build_settings
                      ostrel_base_process_win32 ostrel_base_paths_win32 ostrel_base_win32
                      Threads::Threads)

# ostrel_windows_test(<target> SOURCES <globs under tests/...> [DEPS <targets...>])
function(ostrel_windows_test target)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  list(TRANSFORM T_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/tests/)
  file(GLOB sources CONFIGURE_DEPENDS ${T_SOURCES})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ostrel_build_settings ostrel_windows_test_support
                        GTest::gtest GTest::gmock GTest::gtest_main nlohmann_json::nlohmann_json
                        ${T_DEPS})
  target_compile_definitions(${target} PRIVATE OSTREL_TESTDATA_DIR="${OSTREL_TESTDATA_DIR}")
endfunction()

# ostrel_windows_program(<target> <source under tests/windows/fixtures> [DEPS <targets...>])
function(ostrel_windows_program target source)
  cmake_parse_arguments(P "" "" "DEPS" ${ARGN})
  add_executable(${target} ${_windows_tests}/fixtures/${source})
  target_link_options(${target} PRIVATE -municode)
  target_link_libraries(${target} PRIVATE ostrel_build_settings nlohmann_json::nlohmann_json
                        ostrel_base_win32 ${P_DEPS})
endfunction()

# Read in place through Wine's Z: drive, like the Linux tests read it.
set(_testdata_default "${PROJECT_SOURCE_DIR}/../shared/testdata")
if(NOT EXISTS "${_testdata_default}" AND EXISTS "/work/shared/testdata")
  set(_testdata_default "/work/shared/testdata")
endif()
set(OSTREL_TESTDATA_DIR "${_testdata_default}" CACHE PATH "Folder of the shared conformance data")

ostrel_windows_program(child_probe child_probe.cpp)

# Pure functions, the Windows text conversions and the unit tests of the portable core.
ostrel_windows_test(windows_unit
  SOURCES windows/unit/*/*/*_test.cpp
          unit/base/text/*_test.cpp unit/base/json/*_test.cpp unit/base/semver/*_test.cpp
          unit/components/single_instance/handover_message_test.cpp
          unit/components/deep_link/windows_registration_test.cpp
          unit/components/notification/taskbar_flash_test.cpp
          unit/components/updater/installer_command_line_test.cpp
          unit/app/notifications/truncate_text_test.cpp
          unit/app/notifications/notify_result_test.cpp
  DEPS ostrel_base_text ostrel_base_json ostrel_base_semver
       ostrel_components_single_instance_message
       ostrel_components_deep_link_registration ostrel_components_notification_values
       ostrel_components_updater_command_line ostrel_app_notification_texts)

ostrel_windows_test(windows_process
                    SOURCES windows/integration/base/process/*_test.cpp
                            windows/integration/app/agent_bridge/*_test.cpp
                    DEPS ostrel_app_agent_bridge_win32)
add_dependencies(windows_process child_probe)

ostrel_windows_program(single_instance_probe single_instance_probe.cpp
                       DEPS ostrel_components_single_instance_win32)
ostrel_windows_test(windows_single_instance
                    SOURCES windows/integration/components/single_instance/*_test.cpp
                    DEPS ostrel_components_single_instance_win32 ostrel_base_process_win32)
add_dependencies(windows_single_instance single_instance_probe)

ostrel_windows_program(installer_start_probe installer_start_probe.cpp
                       DEPS ostrel_components_updater_win32 ostrel_components_updater_command_line)
ostrel_windows_program(test_installer test_installer.cpp)
ostrel_windows_test(windows_platform
                    SOURCES windows/integration/base/paths/*_test.cpp
                            windows/integration/components/deep_link/*_test.cpp
                            windows/integration/components/notification/*_test.cpp
                            windows/integration/components/updater/*_test.cpp
                    DEPS ostrel_base_paths_win32 ostrel_components_deep_link_win32
                         ostrel_components_notification_win32 ostrel_base_process_win32)
add_dependencies(windows_platform installer_start_probe test_installer)
