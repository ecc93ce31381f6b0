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
  # Test code compiles lighter (see the top CMakeLists.txt).
  if(kind STREQUAL "test")
    set_property(TARGET ${target} PROPERTY LAKESONG_TEST_CODE ON)
  endif()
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
    _lakesong_batch_sources(${target})
    _lakesong_apply_pch(${target} ${kind})
    _lakesong_alone_check(${target})
  endforeach()
endfunction()

# Batches: a target's .cpp files compile LAKESONG_BATCH at a time as one
# unit (the files of one folder, in name order), so the headers they
# share are parsed and their templates instantiated once a batch rather than
# once a file. A batch file only includes its files by their path from the
# repository root, so it reads the same in every clone and a compiler cache
# filled in one folder serves another. A file with flags of its own
# compiles alone, without the precompiled header (GCC would take the
# header's optimisation settings over the file's). Names in a file's
# anonymous namespace are seen by the other files of its folder's batches:
# keep them specific to the file (the check below finds the clashes).
# LAKESONG_BATCH=1 compiles every file alone.
#
# GCC takes an included .cpp file for a header and warns of its classes
# built on ones in an anonymous namespace (every TEST_F of a fixture kept
# there): the head of every file that includes .cpp files.
set(_lakesong_included_cpp "#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n#endif\n")
set(LAKESONG_BATCH 8 CACHE STRING "How many .cpp files of a target compile as one unit (1: each alone)")
function(_lakesong_batch_sources target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batchable)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${src})
      set(src ${dir}/${src})
    endif()
    get_property(own_options SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
    get_property(own_definitions SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY COMPILE_DEFINITIONS)
    if(own_options OR own_definitions)
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    # A record family's archive instances (data/records/*Serialization.cpp)
    # share little with their neighbours and are the longest files to
    # compile: alone, they compile side by side on a machine's cores.
    if(rel MATCHES "Serialization\\.cpp$")
      continue()
    endif()
    if(NOT rel MATCHES "^\\.\\.")
      list(APPEND batchable ${rel})
    endif()
  endforeach()
  list(SORT batchable)
  # The files the check of one file at a time compiles (see below).
  set_property(TARGET ${target} PROPERTY LAKESONG_ALONE_SOURCES ${batchable})
  if(NOT LAKESONG_BATCH GREATER 1)
    return()
  endif()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()
  set(batch_head "// A batch of ${target}'s files (cmake/Lakesong.cmake).\n${_lakesong_included_cpp}")
  set(batch 0)
  set(content "")
  set(in_batch 0)
  set(batch_dir "")
  list(APPEND batchable "<end>")  # ends the last batch
  foreach(rel ${batchable})
    get_filename_component(rel_dir "${rel}" DIRECTORY)
    if(in_batch GREATER 0 AND (in_batch EQUAL LAKESONG_BATCH OR NOT rel_dir STREQUAL batch_dir OR rel STREQUAL "<end>"))
      set(out ${PROJECT_BINARY_DIR}/batches/${target}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${out} CONTENT "${batch_head}${content}")
      target_sources(${target} PRIVATE ${out})
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(in_batch 0)
    endif()
    if(rel STREQUAL "<end>")
      break()
    endif()
    string(APPEND content "#include \"${rel}\"\n")
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/${rel} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
    math(EXPR in_batch "${in_batch} + 1")
    set(batch_dir "${rel_dir}")
  endforeach()
endfunction()

# The check of one file at a time (the target check_alone, which
# scripts/test.d/alone.sh builds): in a batch a file's missing include is
# hidden by the files before it, and the names of its files' anonymous
# namespaces meet, so that adding a file can break an unrelated one when the
# batches shift. For each target whose files batch, an object library outside
# "all" (TARGET_alone) compiles with the target's flags, through
# cmake/syntax-only.in (the syntax and templates, no code; make compiles a
# unit again only when it or a header it reads changes):
# - each folder of more files than a batch holds as one unit (batches never
#   span folders, so no batch can bring together names this does not);
# - each batched file of the game, the platform and the tools alone (a test
#   file's own includes are left to the build: alone, the test files took
#   two thirds of the check's time, GoogleTest's templates and ours
#   instantiated again for each);
# - each header of their folders alone, included twice (its guard holds),
#   unless its own .cpp includes it first and so checks it. Which .cpp does
#   is read when the project is configured.
# Game code compiles without the precompiled header, so that a missing
# standard header shows too; test code starts from the tests' (GoogleTest
# is most of a test file's time).
set(LAKESONG_ALONE_LAUNCHER ${PROJECT_BINARY_DIR}/syntax-only)
configure_file(${CMAKE_CURRENT_LIST_DIR}/syntax-only.in ${LAKESONG_ALONE_LAUNCHER} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
function(_lakesong_alone_check target)
  get_target_property(rels ${target} LAKESONG_ALONE_SOURCES)
  list(LENGTH rels count)
  if(count LESS 2)
    return()  # its file compiles alone in the build
  endif()
  set(out ${PROJECT_BINARY_DIR}/alone/${target})
  get_target_property(test_code ${target} LAKESONG_TEST_CODE)
  set(units)
  set(dirs)
  foreach(rel ${rels})
    if(NOT test_code)
      file(CONFIGURE OUTPUT ${out}/${rel} CONTENT "// ${rel} alone (cmake/Lakesong.cmake).\n${_lakesong_included_cpp}#include \"${rel}\"\n")
      list(APPEND units ${out}/${rel})
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    list(APPEND dirs ${dir})
    string(MAKE_C_IDENTIFIER "${dir}" key)
    list(APPEND in_${key} ${rel})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  # A folder of more files than a batch holds as one unit (first, as the
  # longest to compile); a smaller folder is one batch in the build.
  foreach(dir ${dirs})
    string(MAKE_C_IDENTIFIER "${dir}" key)
    list(LENGTH in_${key} count)
    if(LAKESONG_BATCH GREATER 1 AND count GREATER LAKESONG_BATCH)
      set(all "// ${dir}'s files of ${target} as one unit (cmake/Lakesong.cmake).\n${_lakesong_included_cpp}")
      foreach(rel ${in_${key}})
        string(APPEND all "#include \"${rel}\"\n")
      endforeach()
      file(CONFIGURE OUTPUT ${out}/${dir}.folder.cpp CONTENT "${all}")
      list(PREPEND units ${out}/${dir}.folder.cpp)
    endif()
  endforeach()
  get_property(checked GLOBAL PROPERTY LAKESONG_ALONE_HEADERS)
  foreach(dir ${dirs})
    file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    foreach(header ${headers})
      if(header IN_LIST checked)
        continue()
      endif()
      list(APPEND checked ${header})
      get_filename_component(name ${header} NAME)
      string(REGEX REPLACE "\\.h$" ".cpp" own ${header})
      if(own IN_LIST rels)
        file(STRINGS ${PROJECT_SOURCE_DIR}/${own} first REGEX "^#include" LIMIT_COUNT 1)
        if(first MATCHES "^#include \"(.*/)?${name}\"")
          continue()
        endif()
      endif()
      file(CONFIGURE OUTPUT ${out}/${header}.cpp CONTENT
           "// ${header} alone (cmake/Lakesong.cmake).\n#include \"${header}\"\n#include \"${header}\"\n")
      list(APPEND units ${out}/${header}.cpp)
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY LAKESONG_ALONE_HEADERS ${checked})
  if(NOT units)
    return()  # a test program's folder of one batch, its headers checked
  endif()

  add_library(${target}_alone OBJECT EXCLUDE_FROM_ALL ${units})
  # The target's flags as it compiles with them, those of the libraries it
  # links included (read through the target: a library found in its folder
  # is not known in this one).
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${target}_alone PROPERTY ${property} "$<TARGET_PROPERTY:${target},${property}>")
  endforeach()
  foreach(property CXX_STANDARD LAKESONG_TEST_CODE)
    get_property(value TARGET ${target} PROPERTY ${property})
    set_property(TARGET ${target}_alone PROPERTY ${property} ${value})
  endforeach()
  set_property(TARGET ${target}_alone PROPERTY CXX_COMPILER_LAUNCHER ${LAKESONG_ALONE_LAUNCHER})
  get_target_property(kind ${target} LAKESONG_PCH_KIND)
  if(kind STREQUAL "test")
    get_target_property(host ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    target_precompile_headers(${target}_alone REUSE_FROM ${host})
  endif()
  if(NOT TARGET check_alone)
    add_custom_target(check_alone)
  endif()
  add_dependencies(check_alone ${target}_alone)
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
    if(kind STREQUAL "test")
      set_property(TARGET ${host} PROPERTY LAKESONG_TEST_CODE ON)
    endif()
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

# lakesong_library(NAME [SUBDIRS...]): a library (LAKESONG_LIBRARY_TYPE) of
# every .cpp below the current folder, includable as "folder/File.h" from the
# repository root.
function(lakesong_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} ${LAKESONG_LIBRARY_TYPE} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC lakesong_settings)
  lakesong_use_pch(${name})
endfunction()

# Where the test and benchmark programs find the repository and this build
# folder (tests/support/BuildPaths.h): written into one small file, so that
# no other file's compile command names either path.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/BuildPaths.cpp CONTENT
"// Generated by cmake/Lakesong.cmake.
namespace buildpaths {
extern const char* const kSourceDir = \"${PROJECT_SOURCE_DIR}\";
extern const char* const kBinaryDir = \"${PROJECT_BINARY_DIR}\";
}  // namespace buildpaths
")
add_library(lakesong_build_paths STATIC ${PROJECT_BINARY_DIR}/generated/BuildPaths.cpp)

# lakesong_test(NAME LIBS... [SHARDS N]): one GoogleTest program of every
# .cpp in the current test folder. Tests run headless (offscreen video, dummy
# audio) and find the fixtures through tests/support/BuildPaths.h. SHARDS
# splits a long program's tests over N processes in the sanitizer build.
function(lakesong_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} lakesong_build_paths GTest::gtest
                        GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Every test file parses GoogleTest first; once per build is enough.
  lakesong_use_pch(test_${name} test)
  set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software")
  if(LAKESONG_SANITIZE)
    # A sanitized process takes about half a second to start and to check
    # its leaks on the way out, far more than most tests take: the sanitizer
    # build runs each program's tests in one process (one CTest test per
    # program, which GoogleTest's own output details), the normal build each
    # test on its own. A program whose tests take minutes there is run as
    # SHARDS processes, each a share of its tests (GoogleTest's sharding),
    # so that no one process holds the run's end.
    if(NOT arg_SHARDS OR arg_SHARDS LESS 2)
      add_test(NAME test_${name} COMMAND test_${name})
      set_tests_properties(test_${name} PROPERTIES ENVIRONMENT "${environment}" LABELS unit)
    else()
      math(EXPR last "${arg_SHARDS} - 1")
      foreach(shard RANGE ${last})
        add_test(NAME test_${name}_${shard} COMMAND test_${name})
        set_tests_properties(test_${name}_${shard} PROPERTIES LABELS unit ENVIRONMENT
          "${environment};GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${shard}")
      endforeach()
    endif()
  else()
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "${environment}" LABELS unit)
  endif()
endfunction()

# lakesong_layer(NAME FOLDERS...): one library (LAKESONG_LIBRARY_TYPE) of
# every .cpp below the given folders; a layer of several folders builds as one
# library.
function(lakesong_layer name)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  add_library(${name} ${LAKESONG_LIBRARY_TYPE} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC lakesong_settings)
  lakesong_use_pch(${name})
endfunction()
