# bench/graph's timing helper: the call graph and its views of one project, in one process.
add_executable(graph_bench ${CMAKE_CURRENT_SOURCE_DIR}/graph_bench.cpp)
target_link_libraries(graph_bench PRIVATE engine)
