# bench/preprocess's timing helper: a compilation database preprocessed on the job runner.
add_executable(preprocess_bench ${CMAKE_CURRENT_SOURCE_DIR}/preprocess_bench.cpp)
target_link_libraries(preprocess_bench PRIVATE engine)
