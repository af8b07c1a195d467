# The kinds of target in this project. A target is a folder: it is built from the .cpp files in
# and below that folder, except main.cpp and the sub-folders that are targets themselves.
#
#   zor_library(NAME [USES library...])
#   zor_program(NAME USES library...)                     main.cpp; installed
#   zor_test(NAME USES library... [PROGRAMS program...] [FIXTURES fixture...])
#                                                         target NAME_test, CTest label NAME
#   zor_test_library(NAME [USES library...])              fixtures for tests and benchmarks
#   zor_fuzzer(NAME USES library...)                      target NAME_fuzzer

add_custom_target(programs)
add_custom_target(fuzzers)

# Adds every folder at or below `root` that has a CMakeLists.txt, starting with those named after it.
function(zor_add_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
  foreach(first IN LISTS ARGN)
    list(REMOVE_ITEM lists ${PROJECT_SOURCE_DIR}/${root}/${first}/CMakeLists.txt)
    add_subdirectory(${root}/${first})
  endforeach()
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

function(zor_folder_sources result)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
  list(REMOVE_ITEM sources main.cpp)
  list(REMOVE_ITEM lists CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Two precompiled headers serve the whole tree: one for the product, one for the tests.
function(zor_use_precompiled target owner)
  if(NOT ZOR_PRECOMPILE)
    return()
  elseif(NOT target STREQUAL owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <charconv> <cmath> <filesystem> <functional> <map> <memory> <optional>
    <span> <string> <string_view> <unordered_map> <variant> <vector> <fmt/format.h> ${ARGN})
endfunction()

function(zor_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" USES)
  zor_folder_sources(sources)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_USES})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC fmt::fmt ${arg_USES})
  zor_use_precompiled(${name} support)
endfunction()

function(zor_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" USES)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${arg_USES})
  zor_use_precompiled(${name} support)
  add_dependencies(programs ${name})
  install(TARGETS ${name} DESTINATION bin)
endfunction()

function(zor_test_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" USES)
  zor_folder_sources(sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PUBLIC support GTest::gmock ${arg_USES})
  # Optimising test bodies takes longer than running them.
  target_compile_options(${name} PRIVATE -O0)
  zor_use_precompiled(${name} harness <gmock/gmock.h> <gtest/gtest.h>)
endfunction()

function(zor_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;PROGRAMS;FIXTURES")
  zor_folder_sources(sources)
  add_executable(${name}_test ${sources})
  set(fixtures)
  if(arg_FIXTURES)
    set(fixtures FIXTURES_REQUIRED "${arg_FIXTURES}")
  endif()
  target_link_libraries(${name}_test PRIVATE harness GTest::gmock_main ${arg_USES})
  target_compile_options(${name}_test PRIVATE -O0)
  zor_use_precompiled(${name}_test harness)
  if(arg_PROGRAMS)
    add_dependencies(${name}_test ${arg_PROGRAMS})
  endif()
  # Listed when the tests run rather than as each is linked: a program run the moment it is linked
  # can find its file still held open for writing by another job of the build.
  gtest_discover_tests(${name}_test TEST_PREFIX ${name}. NO_PRETTY_VALUES DISCOVERY_TIMEOUT 120
                       DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${name} TIMEOUT 300 ${fixtures})
endfunction()

function(zor_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" USES)
  zor_folder_sources(sources)
  add_executable(${name}_fuzzer ${sources})
  target_include_directories(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_libraries(${name}_fuzzer PRIVATE ${arg_USES})
  target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name}_fuzzer)
endfunction()
