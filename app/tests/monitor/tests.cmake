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
