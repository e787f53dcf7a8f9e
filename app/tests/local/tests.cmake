# The local catalogue cache.
add_executable(tavimo_local_tests ${CMAKE_CURRENT_LIST_DIR}/LocalCacheTest.cpp)
target_link_libraries(tavimo_local_tests PRIVATE
  TavimoCore catalogue_test_support catalogue_qt_testmain Qt6::Test)
tavimo_add_gtest(tavimo_local_tests COMPONENT app LABELS unit)
