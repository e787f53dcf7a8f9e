# Tests of the program's start-up spine: entry, log, single instance, module
# registry, Controller, connectors and tasks.
add_executable(app_core_tests
  ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connectors_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tasks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/single_instance_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp)
target_link_libraries(app_core_tests PRIVATE TavimoCore Qt6::Test GTest::gtest platform_testsupport)
# The program's own QML, so the tests load the real main window.
tavimo_add_window_resources(app_core_tests)
# Posts of the real analytics manager go to a port where nobody listens.
set_property(TARGET app_core_tests PROPERTY CROSSCOMPILING_EMULATOR
  /usr/bin/env "TAVIMO_ANALYTICS_HOST=127.0.0.1:9")
tavimo_add_gtest(app_core_tests COMPONENT app)

# The program itself, started as a user would.
add_executable(app_core_e2e_tests
  ${CMAKE_CURRENT_LIST_DIR}/tavimo_e2e_test.cpp)
target_link_libraries(app_core_e2e_tests PRIVATE Qt6::Core GTest::gtest platform_testmain)
if(TARGET Tavimo)
  add_dependencies(app_core_e2e_tests Tavimo)
endif()
# Preloaded into Tavimo to quit it the way the window's close button does.
add_library(tavimo_test_quit_after SHARED ${CMAKE_CURRENT_LIST_DIR}/quit_after.cpp)
target_link_libraries(tavimo_test_quit_after PRIVATE Qt6::Core)
add_dependencies(app_core_e2e_tests tavimo_test_quit_after)
set_property(TARGET app_core_e2e_tests PROPERTY CROSSCOMPILING_EMULATOR
  /usr/bin/env "TAVIMO_ANALYTICS_HOST=127.0.0.1:9")
tavimo_add_gtest(app_core_e2e_tests COMPONENT app LABELS e2e TIMEOUT 120)

# Quitting the program: during stalled transfers, by signals, with a closed
# output pipe.
add_executable(app_quit_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/tavimo_quit_e2e_test.cpp)
target_link_libraries(app_quit_e2e_tests PRIVATE
  Qt6::Core catalogue_test_support catalogue_qt_testmain)
target_compile_definitions(app_quit_e2e_tests PRIVATE
  TAVIMO_SAMPLE_DESK="${CMAKE_SOURCE_DIR}/platform/desks/sample.json")
if(TARGET Tavimo)
  add_dependencies(app_quit_e2e_tests Tavimo)
endif()
add_dependencies(app_quit_e2e_tests tavimo_test_quit_after)
set_property(TARGET app_quit_e2e_tests PROPERTY CROSSCOMPILING_EMULATOR
  /usr/bin/env "TAVIMO_ANALYTICS_HOST=127.0.0.1:9")
tavimo_add_gtest(app_quit_e2e_tests COMPONENT app LABELS e2e TIMEOUT 120)
