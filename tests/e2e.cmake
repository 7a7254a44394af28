# End to end: the real tmxviewer under Xvfb, clicked with a real input event and compared with
# tmxrender's picture of the same map.
if(TARGET tmxviewer AND TARGET tmxrender)
  add_test(NAME viewer_e2e
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_viewer.sh
            $<TARGET_FILE:tmxviewer> $<TARGET_FILE:tmxrender> ${PROJECT_SOURCE_DIR}/testdata
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(viewer_e2e PROPERTIES TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
endif()
