# One static library per module folder; one test executable per test folder.

set(OSTREL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual)

add_library(ostrel_build_settings INTERFACE)
target_compile_options(ostrel_build_settings INTERFACE ${OSTREL_WARNINGS}
                       $<$<BOOL:${OSTREL_WERROR}>:-Werror>)
target_include_directories(ostrel_build_settings INTERFACE ${PROJECT_SOURCE_DIR}/src
                           ${PROJECT_BINARY_DIR}/generated)
if(OSTREL_SANITIZE)
  target_compile_options(ostrel_build_settings INTERFACE -fsanitize=${OSTREL_SANITIZE}
                         -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(ostrel_build_settings INTERFACE -fsanitize=${OSTREL_SANITIZE})
  if(OSTREL_SANITIZE MATCHES "undefined")
    # JavaScriptCore is C++ too: its calls into shared_ptr's out-of-line members bind to our
    # instrumented copies, whose type check cannot see its uninstrumented vtables and reports
    # every one of its control blocks as having an invalid vptr.
    target_compile_options(ostrel_build_settings INTERFACE -fno-sanitize=vptr)
  endif()
endif()

# Every declared module and test is built: a missing source folder or project dependency is a
# configure error, never a module quietly left out.
function(ostrel_require_parts target sources deps)
  set(missing "")
  if(NOT sources)
    list(APPEND missing "sources")
  endif()
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^ostrel_" AND NOT TARGET ${dep})
      list(APPEND missing ${dep})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "${target} cannot be built, missing: ${missing} "
                        "(declare each dependency before the module that uses it)")
  endif()
endfunction()

# ostrel_module(<target> <folder under src/> [DEPS <targets...>])
function(ostrel_module target folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  ostrel_require_parts(${target} "${sources}" "${M_DEPS}")
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ostrel_build_settings ${M_DEPS})
endfunction()

# ostrel_test(<target> <folder under tests/> [LABEL <label>] [THREAD_CHECKED] [DEPS <targets...>])
# THREAD_CHECKED: also run under ThreadSanitizer (label "tsan", built by thread_checked_tests).
function(ostrel_test target folder)
  cmake_parse_arguments(T "THREAD_CHECKED" "LABEL" "DEPS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  ostrel_require_parts(${target} "${sources}" "${T_DEPS}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ostrel_build_settings GTest::gtest GTest::gmock
                        GTest::gtest_main ${T_DEPS})
  target_compile_definitions(${target} PRIVATE
    OSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OSTREL_TESTDATA_DIR="${OSTREL_TESTDATA_DIR}"
    OSTREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # Each case in a real window gets a private desktop session of its own. Parameterised
    # cases are named by their index or name generator, not by their printed bytes.
    gtest_discover_tests(${target} PROPERTIES LABELS ${T_LABEL} DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES)
  else()
    # Any other test binary runs whole, in one process, as one test: a process per case costs
    # more than the cases themselves in a sanitizer build. Its output names any failed case.
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS ${T_LABEL})
  endif()
  if(T_THREAD_CHECKED)
    set_property(TEST ${target} APPEND PROPERTY LABELS tsan)
    add_dependencies(thread_checked_tests ${target})
  endif()
endfunction()
