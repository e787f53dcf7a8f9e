# System status tests (they share the monitor tests' support files).
add_executable(tavimo_status_tests
  ${CMAKE_CURRENT_LIST_DIR}/tst_systemstatus.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/monitor/MonitorTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/monitor/main.cpp)
target_include_directories(tavimo_status_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/monitor)
target_link_libraries(tavimo_status_tests PRIVATE
  TavimoCore Qt6::Test Qt6::Qml platform_testsupport GTest::gtest)
tavimo_add_gtest(tavimo_status_tests COMPONENT app)
