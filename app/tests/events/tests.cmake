# System events: the display-change handling and where its message comes from.
add_executable(app_events_tests
  ${CMAKE_CURRENT_LIST_DIR}/../core/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events_test.cpp)
target_link_libraries(app_events_tests PRIVATE TavimoCore Qt6::Test GTest::gtest platform_testsupport)
tavimo_add_gtest(app_events_tests COMPONENT app)
