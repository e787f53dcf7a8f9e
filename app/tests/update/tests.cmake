# The program's own update.
add_executable(app_update_tests
  ${CMAKE_CURRENT_LIST_DIR}/../core/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_test.cpp)
target_link_libraries(app_update_tests PRIVATE TavimoCore Qt6::Test GTest::gtest platform_testsupport)
tavimo_add_gtest(app_update_tests COMPONENT app)
