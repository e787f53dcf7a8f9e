# Catalogue documents, server addresses, fetchers and the remote data manager.
add_executable(tavimo_remote_tests
  ${CMAKE_CURRENT_LIST_DIR}/DocumentsTest.cpp)
target_link_libraries(tavimo_remote_tests PRIVATE TavimoCore catalogue_test_support platform_testmain)
tavimo_add_gtest(tavimo_remote_tests COMPONENT app LABELS unit)
