# bench/agreement's helpers: the definitions and the calls each rule set finds.
add_executable(agreement_defs ${CMAKE_CURRENT_SOURCE_DIR}/agreement_defs.cpp)
target_link_libraries(agreement_defs PRIVATE defscanner)
add_executable(agreement_calls ${CMAKE_CURRENT_SOURCE_DIR}/agreement_calls.cpp)
target_link_libraries(agreement_calls PRIVATE engine)
