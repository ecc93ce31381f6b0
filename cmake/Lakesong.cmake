# Precompiled headers: every library and program of ours parses the same
# standard headers, and every test program GoogleTest as well. Each set is
# compiled once per build folder and reused by the targets. Reuse needs the
# flags the headers see to be the same: the project sets its own for all
# targets alike, but a package found through pkg-config may add definitions
# (SDL's -D_REENTRANT, -D_XOPEN_SOURCE=600, ...), so a target that links one
# gets a set compiled with those same options (GCC skips a precompiled header
# made with other definitions). Only headers from outside the project go in,
# so that editing one of ours never rebuilds them, and a file still includes
# what it uses. See "What keeps the build fast" in ARCHITECTURE.md.
set(LAKESONG_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <deque> <functional> <list> <map> <memory> <optional> <set>
    <sstream> <string> <string_view> <unordered_map> <utility> <vector>)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/lakesong_pch.cpp CONTENT "// The host of a shared precompiled header.\n")

# lakesong_use_pch(TARGET [test]): the target's files start from a shared
# precompiled header (the set with GoogleTest with "test"). The set is chosen
# once the whole project is read, when the target's libraries are known.
function(lakesong_use_pch target)
  set(kind standard)
  if("${ARGN}" STREQUAL "test")
    set(kind test)
  endif()
  set_property(TARGET ${target} PROPERTY LAKESONG_PCH_KIND ${kind})
  set_property(GLOBAL APPEND PROPERTY LAKESONG_PCH_TARGETS ${target})
endfunction()
cmake_language(DEFER CALL _lakesong_apply_all_pch)

# The compile options that the given libraries hand on to what links them
# (also through the libraries they link in turn), sorted.
function(_lakesong_inherited_options out)
  set(todo ${ARGN})
  set(seen)
  set(options)
  list(LENGTH todo left)
  while(left GREATER 0)
    list(POP_FRONT todo t)
    list(LENGTH todo left)
    if(NOT TARGET "${t}" OR t IN_LIST seen)
      continue()  # a plain library name or flag, or a generator expression
    endif()
    list(APPEND seen ${t})
    get_property(opts TARGET ${t} PROPERTY INTERFACE_COMPILE_OPTIONS)
    get_property(libs TARGET ${t} PROPERTY INTERFACE_LINK_LIBRARIES)
    list(APPEND options ${opts})
    list(APPEND todo ${libs})
    list(LENGTH todo left)
  endwhile()
  list(REMOVE_DUPLICATES options)
  list(SORT options)
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

function(_lakesong_apply_all_pch)
  get_property(targets GLOBAL PROPERTY LAKESONG_PCH_TARGETS)
  foreach(target ${targets})
    get_target_property(kind ${target} LAKESONG_PCH_KIND)
    _lakesong_apply_pch(${target} ${kind})
  endforeach()
endfunction()

function(_lakesong_apply_pch target kind)
  # The set's own libraries (GoogleTest for the tests) hand on their options
  # to it; what the target's other libraries add names a set of its own.
  set(base_libs)
  set(host lakesong_pch)
  if(kind STREQUAL "test")
    set(base_libs GTest::gtest GTest::gmock)
    set(host lakesong_test_pch)
  endif()
  get_property(libs TARGET ${target} PROPERTY LINK_LIBRARIES)
  _lakesong_inherited_options(options ${libs})
  _lakesong_inherited_options(base_options ${base_libs})
  list(REMOVE_ITEM options ${base_options})
  if(options)
    string(MD5 key "${options}")
    string(SUBSTRING ${key} 0 8 key)
    string(APPEND host _${key})
  endif()
  if(NOT TARGET ${host})
    add_library(${host} OBJECT ${PROJECT_BINARY_DIR}/generated/lakesong_pch.cpp)
    target_compile_options(${host} PRIVATE ${options})
    target_link_libraries(${host} PRIVATE ${base_libs})
    if(kind STREQUAL "test")
      target_precompile_headers(${host} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${LAKESONG_PCH_HEADERS})
    else()
      target_precompile_headers(${host} PRIVATE ${LAKESONG_PCH_HEADERS})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# lakesong_library(NAME [SUBDIRS...]): a static library of every .cpp below
# the current folder, includable as "folder/File.h" from the repository root.
function(lakesong_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC lakesong_settings)
  lakesong_use_pch(${name})
endfunction()

# lakesong_test(NAME LIBS...): one GoogleTest program of every .cpp in the
# current test folder. Tests run headless (offscreen video, dummy audio) with
# the test folder's fixtures reachable through LAKESONG_FIXTURES.
function(lakesong_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Every test file parses GoogleTest first; once per build is enough.
  lakesong_use_pch(test_${name} test)
  target_compile_definitions(test_${name} PRIVATE
    LAKESONG_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    LAKESONG_SHARED_FIXTURES="${PROJECT_SOURCE_DIR}/../shared/fixtures"
    LAKESONG_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Listing a sanitizer build's tests on a busy machine can take longer than
  # the default five seconds.
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software"
               LABELS unit)
endfunction()

# lakesong_layer(NAME FOLDERS...): one static library of every .cpp below the
# given folders; a layer of several folders builds as one library.
function(lakesong_layer name)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC lakesong_settings)
  lakesong_use_pch(${name})
endfunction()
