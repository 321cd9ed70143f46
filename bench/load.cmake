# bench/load --quick as a test: sixteen batch runs at once, checked against the runs alone
# (skipped without the corpus). The sanitizer build is left out: its programs are slower,
# and the load checks outputs, which the other tests check under the sanitizers.
if(TARGET Ramulet AND TARGET RMDefScanner AND NOT RAMULET_SANITIZE)
  add_test(NAME load_quick COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/load --quick ${PROJECT_BINARY_DIR})
  set_tests_properties(load_quick PROPERTIES SKIP_RETURN_CODE 77 LABELS nosanitize)
endif()
