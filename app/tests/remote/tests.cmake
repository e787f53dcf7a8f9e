# Catalogue documents, server addresses, fetchers and the remote data manager.
add_executable(tavimo_remote_tests
  ${CMAKE_CURRENT_LIST_DIR}/DocumentsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteFetchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueGraphTest.cpp)
target_link_libraries(tavimo_remote_tests PRIVATE
  TavimoCore catalogue_test_support catalogue_qt_testmain Qt6::Test)
tavimo_add_gtest(tavimo_remote_tests COMPONENT app LABELS unit)
target_compile_definitions(tavimo_remote_tests PRIVATE
  CATALOGUE_TREE="${PROJECT_SOURCE_DIR}/tools/catalogue/tree")
