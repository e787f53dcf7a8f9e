# Usage analytics: event bodies, client id, collect address.
add_executable(app_analytics_tests
  ${CMAKE_CURRENT_LIST_DIR}/../core/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics_test.cpp)
target_link_libraries(app_analytics_tests PRIVATE TavimoCore Qt6::Test GTest::gtest platform_testsupport
  catalogue_test_support)
# Posts go to a port where nobody listens (unless a test's own listener takes
# them).
set_property(TARGET app_analytics_tests PROPERTY CROSSCOMPILING_EMULATOR
  /usr/bin/env "TAVIMO_ANALYTICS_HOST=127.0.0.1:9" "TAVIMO_ANALYTICS_MEASUREMENT_ID=G-BADVALUE")
tavimo_add_gtest(app_analytics_tests COMPONENT app)
