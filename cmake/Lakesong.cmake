# lakesong_library(NAME [SUBDIRS...]): a static library of every .cpp below
# the current folder, includable as "folder/File.h" from the repository root.
function(lakesong_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC lakesong_settings)
endfunction()

# lakesong_test(NAME LIBS...): one GoogleTest program of every .cpp in the
# current test folder. Tests run headless (offscreen video, dummy audio) with
# the test folder's fixtures reachable through LAKESONG_FIXTURES.
function(lakesong_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Every test file parses GoogleTest first; once per program is enough.
  target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  target_compile_definitions(test_${name} PRIVATE
    LAKESONG_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    LAKESONG_SHARED_FIXTURES="${PROJECT_SOURCE_DIR}/../shared/fixtures"
    LAKESONG_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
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
endfunction()
