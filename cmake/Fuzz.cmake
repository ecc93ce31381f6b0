# The libFuzzer targets, built with clang in a build of their own
# (scripts/test.d/fuzz.sh): the libraries they reach are instrumented, and
# nothing else of that build is meant to be built.
add_executable(fuzz_qz ${PROJECT_SOURCE_DIR}/tests/qz/fuzz/FuzzArchive.cpp)
target_link_libraries(fuzz_qz PRIVATE data -fsanitize=fuzzer)
add_executable(fuzz_archive32 ${PROJECT_SOURCE_DIR}/tests/data/fuzz/FuzzArchive32.cpp)
target_link_libraries(fuzz_archive32 PRIVATE data -fsanitize=fuzzer)
add_executable(fuzz_movie ${PROJECT_SOURCE_DIR}/tests/platform/fuzz/FuzzMovie.cpp)
target_link_libraries(fuzz_movie PRIVATE platform_sdl -fsanitize=fuzzer)
add_executable(fuzz_media ${PROJECT_SOURCE_DIR}/tests/platform/fuzz/FuzzMedia.cpp)
target_link_libraries(fuzz_media PRIVATE platform_sdl -fsanitize=fuzzer)
# The script boundary and the save reading stand on the fixtures of a live
# map (test_support), which this build does not make otherwise.
if(NOT TARGET test_support)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_BINARY_DIR}/tests/support)
endif()
add_executable(fuzz_scripts ${PROJECT_SOURCE_DIR}/tests/game/fuzz/FuzzScripts.cpp
                            ${PROJECT_SOURCE_DIR}/tests/game/fuzz/FuzzField.cpp)
target_link_libraries(fuzz_scripts PRIVATE test_support -fsanitize=fuzzer)
add_executable(fuzz_lua ${PROJECT_SOURCE_DIR}/tests/game/fuzz/FuzzLua.cpp
                        ${PROJECT_SOURCE_DIR}/tests/game/fuzz/FuzzField.cpp)
target_link_libraries(fuzz_lua PRIVATE test_support -fsanitize=fuzzer)
add_executable(fuzz_saves ${PROJECT_SOURCE_DIR}/tests/game/fuzz/FuzzSaves.cpp)
target_link_libraries(fuzz_saves PRIVATE test_support -fsanitize=fuzzer)
