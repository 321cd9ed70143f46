# bench/profile's timing helper: Build + Profile of one project in one process, phase by phase.
add_executable(profile_bench ${CMAKE_CURRENT_SOURCE_DIR}/profile_bench.cpp)
target_link_libraries(profile_bench PRIVATE engine ramulet_questions)
