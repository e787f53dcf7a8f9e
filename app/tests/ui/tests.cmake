# End-to-end run of the window: the real program on Xvfb with a driver that
# clicks through every page and popup and saves screenshots (ctest
# app.ui.e2e.*; scripts/screenshots runs it).
add_library(tavimo_ui_driver SHARED ${CMAKE_CURRENT_LIST_DIR}/ui_driver.cpp)
target_link_libraries(tavimo_ui_driver PRIVATE Qt6::Gui Qt6::Quick Qt6::Test)

add_executable(app_ui_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/ui_e2e_test.cpp)
target_link_libraries(app_ui_e2e_tests PRIVATE Qt6::Core Qt6::Gui GTest::gtest platform_testmain)
target_compile_definitions(app_ui_e2e_tests PRIVATE TAVIMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(app_ui_e2e_tests tavimo_ui_driver)
foreach(program Tavimo deskctl Purgent)
  if(TARGET ${program})
    add_dependencies(app_ui_e2e_tests ${program})
  endif()
endforeach()
tavimo_add_gtest(app_ui_e2e_tests COMPONENT app.ui.e2e LABELS e2e slow TIMEOUT 300)
