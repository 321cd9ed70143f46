# bench/agreement's helpers: the definitions and the calls each rule set finds, and what the modern rules tell apart from calls.
add_executable(agreement_defs ${CMAKE_CURRENT_SOURCE_DIR}/agreement_defs.cpp)
target_link_libraries(agreement_defs PRIVATE defscanner)
add_executable(agreement_calls ${CMAKE_CURRENT_SOURCE_DIR}/agreement_calls.cpp)
target_link_libraries(agreement_calls PRIVATE engine)
add_executable(apart_calls ${CMAKE_CURRENT_SOURCE_DIR}/apart_calls.cpp)
target_link_libraries(apart_calls PRIVATE engine)
