# Qt Quick tests of the window: the real QML against a fake Controller (one
# ctest per test file, app.qml.<name>), and the check that the fakes offer QML
# what the real classes offer.
file(GLOB TAVIMO_QML_TEST_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tst_*.qml)
add_library(tavimo_qml_fakes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FakeController.h
  ${CMAKE_CURRENT_LIST_DIR}/FakeController.cpp)
target_include_directories(tavimo_qml_fakes PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tavimo_qml_fakes PUBLIC TavimoCore)

add_executable(app_qml_tests ${CMAKE_CURRENT_LIST_DIR}/qml_test_main.cpp)
target_link_libraries(app_qml_tests PRIVATE tavimo_qml_fakes Qt6::QuickTest Qt6::QuickControls2)
tavimo_add_window_resources(app_qml_tests)
foreach(test_file ${TAVIMO_QML_TEST_FILES})
  get_filename_component(stem ${test_file} NAME_WE)
  string(REGEX REPLACE "^tst_" "" name ${stem})
  add_test(NAME app.qml.${name} COMMAND app_qml_tests -input ${test_file})
  set_tests_properties(app.qml.${name} PROPERTIES
    LABELS qml TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_MEDIA_BACKEND=ffmpeg;QT_QUICK_BACKEND=software")
endforeach()

add_executable(app_qml_fake_tests ${CMAKE_CURRENT_LIST_DIR}/fake_drift_test.cpp)
target_link_libraries(app_qml_fake_tests PRIVATE tavimo_qml_fakes platform_testmain)
tavimo_add_gtest(app_qml_fake_tests COMPONENT app.qml LABELS qml)
