# bench/agreement's helpers: the definitions and the calls each rule set finds.
if(TARGET defscanner)
  add_executable(agreement_defs ${CMAKE_CURRENT_SOURCE_DIR}/agreement_defs.cpp)
  target_link_libraries(agreement_defs PRIVATE defscanner)
endif()
if(TARGET engine)
  add_executable(agreement_calls ${CMAKE_CURRENT_SOURCE_DIR}/agreement_calls.cpp)
  target_link_libraries(agreement_calls PRIVATE engine)
endif()
