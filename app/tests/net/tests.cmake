# The transfer helper's tests, and the per-test catalogue server that the
# catalogue tests (net, remote, local) share.
add_library(catalogue_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueServerProcess.h
  ${CMAKE_CURRENT_LIST_DIR}/LogCapture.h
  ${CMAKE_CURRENT_LIST_DIR}/EventWait.h
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueServerProcess.cpp)
target_include_directories(catalogue_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(catalogue_test_support PUBLIC Qt6::Core)
target_compile_definitions(catalogue_test_support PRIVATE
  CATALOGUE_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/tools/catalogue_server.py")

# Main for Qt tests of the catalogue (QCoreApplication + private environment).
add_library(catalogue_qt_testmain STATIC ${CMAKE_CURRENT_LIST_DIR}/QtTestMain.cpp)
target_link_libraries(catalogue_qt_testmain PUBLIC Qt6::Core platform_testsupport GTest::gtest GTest::gmock)

add_executable(tavimo_net_tests ${CMAKE_CURRENT_LIST_DIR}/CurlTransferTest.cpp)
target_link_libraries(tavimo_net_tests PRIVATE TavimoCore catalogue_test_support platform_testmain)
tavimo_add_gtest(tavimo_net_tests COMPONENT app LABELS unit)
