# The libFuzzer targets, built with clang in a build of their own
# (scripts/test.d/fuzz.sh): the libraries they reach are instrumented, and
# nothing else of that build is meant to be built.
add_executable(fuzz_qz ${PROJECT_SOURCE_DIR}/tests/qz/fuzz/FuzzArchive.cpp)
target_link_libraries(fuzz_qz PRIVATE data -fsanitize=fuzzer)
add_executable(fuzz_archive32 ${PROJECT_SOURCE_DIR}/tests/data/fuzz/FuzzArchive32.cpp)
target_link_libraries(fuzz_archive32 PRIVATE data -fsanitize=fuzzer)
add_executable(fuzz_movie ${PROJECT_SOURCE_DIR}/tests/platform/fuzz/FuzzMovie.cpp)
target_link_libraries(fuzz_movie PRIVATE platform_sdl -fsanitize=fuzzer)
