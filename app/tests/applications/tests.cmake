# Application catalogue tests: records, detector, install and download tasks,
# manager, list model and module; the end-to-end run against the sample
# catalogue server and a desk.
set(APPLICATIONS_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(applications_test_main STATIC
  ${APPLICATIONS_TEST_DIR}/main.cpp
  ${APPLICATIONS_TEST_DIR}/ApplicationsTestSupport.h)
target_link_libraries(applications_test_main PUBLIC
  TavimoCore Qt6::Test Qt6::Concurrent platform_testsupport catalogue_test_support GTest::gtest GTest::gmock)
target_include_directories(applications_test_main PUBLIC ${APPLICATIONS_TEST_DIR})

add_executable(tavimo_applications_tests
  ${APPLICATIONS_TEST_DIR}/tst_applicationinfo.cpp
  ${APPLICATIONS_TEST_DIR}/tst_detector.cpp
  ${APPLICATIONS_TEST_DIR}/tst_install.cpp
  ${APPLICATIONS_TEST_DIR}/tst_download.cpp
  ${APPLICATIONS_TEST_DIR}/tst_manager.cpp
  ${APPLICATIONS_TEST_DIR}/tst_pagemodel.cpp)
target_compile_definitions(tavimo_applications_tests PRIVATE TAVIMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(tavimo_applications_tests PRIVATE applications_test_main)
add_dependencies(tavimo_applications_tests Purgent)
tavimo_add_gtest(tavimo_applications_tests COMPONENT app LABELS unit)

add_executable(tavimo_applications_e2e_tests ${APPLICATIONS_TEST_DIR}/tst_applications_e2e.cpp)
target_link_libraries(tavimo_applications_e2e_tests PRIVATE applications_test_main)
target_compile_definitions(tavimo_applications_e2e_tests PRIVATE TAVIMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tavimo_applications_e2e_tests Purgent deskctl)
tavimo_add_gtest(tavimo_applications_e2e_tests COMPONENT app LABELS e2e TIMEOUT 90)
