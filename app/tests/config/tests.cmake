# The configuration ("config.json").
add_executable(tavimo_config_tests ${CMAKE_CURRENT_LIST_DIR}/ConfigTest.cpp)
target_link_libraries(tavimo_config_tests PRIVATE
  TavimoCore catalogue_test_support catalogue_qt_testmain)
tavimo_add_gtest(tavimo_config_tests COMPONENT app LABELS unit)
