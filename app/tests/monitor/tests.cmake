# Monitor module tests.
add_executable(tavimo_monitor_tests
  ${CMAKE_CURRENT_LIST_DIR}/MonitorTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tst_converters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tst_monitormanager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tst_monitorlist.cpp)
target_link_libraries(tavimo_monitor_tests PRIVATE
  TavimoCore Qt6::Test Qt6::Concurrent platform_testsupport GTest::gtest)
tavimo_add_gtest(tavimo_monitor_tests COMPONENT app)

# The screen-size query over several screens (its own offscreen screens).
add_executable(tavimo_monitor_screen_tests ${CMAKE_CURRENT_LIST_DIR}/tst_screensize.cpp)
target_link_libraries(tavimo_monitor_screen_tests PRIVATE
  TavimoCore platform_testsupport GTest::gtest)
tavimo_add_gtest(tavimo_monitor_screen_tests COMPONENT app)

# End to end: the real monitor-control library, its client and Pirrel on desks.
if(TARGET Monicore)
  add_executable(tavimo_monitor_e2e_tests
    ${CMAKE_CURRENT_LIST_DIR}/MonitorTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tst_discovery_e2e.cpp)
  target_link_libraries(tavimo_monitor_e2e_tests PRIVATE
    TavimoCore Qt6::Test platform_testsupport GTest::gtest)
  target_compile_definitions(tavimo_monitor_e2e_tests PRIVATE
    TAVIMO_SAMPLE_DESK="${CMAKE_SOURCE_DIR}/platform/desks/sample.json")
  if(TARGET Pirrel)
    add_dependencies(tavimo_monitor_e2e_tests Pirrel)
  endif()
  tavimo_add_gtest(tavimo_monitor_e2e_tests COMPONENT app LABELS e2e TIMEOUT 60)
endif()
