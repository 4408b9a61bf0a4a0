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
endif()

# ostrel_module(<target> <folder under src/> [DEPS <targets...>])
function(ostrel_module target folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ostrel_build_settings ${M_DEPS})
endfunction()

# ostrel_test(<target> <folder under tests/> [LABEL <label>] [DEPS <targets...>])
function(ostrel_test target folder)
  cmake_parse_arguments(T "" "LABEL" "DEPS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ostrel_build_settings GTest::gtest GTest::gmock
                        GTest::gtest_main ${T_DEPS})
  target_compile_definitions(${target} PRIVATE
    OSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OSTREL_TESTDATA_DIR="${OSTREL_TESTDATA_DIR}"
    OSTREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} PROPERTIES LABELS ${T_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()
