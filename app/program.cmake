# The Tavimo program: main() over TavimoCore, with the QML user interface in
# the resources under "qrc:/Resources".
qt_add_executable(Tavimo ${CMAKE_CURRENT_SOURCE_DIR}/src/shell/main.cpp)
target_link_libraries(Tavimo PRIVATE TavimoCore)
set_target_properties(Tavimo PROPERTIES OUTPUT_NAME Tavimo WIN32_EXECUTABLE ON)

file(GLOB_RECURSE TAVIMO_RESOURCE_FILES CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/Resources/*)
foreach(extra ${TAVIMO_QML_FILES} ${TAVIMO_RESOURCES})
  file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${extra})
  list(APPEND TAVIMO_RESOURCE_FILES ${relative})
endforeach()
qt_add_resources(Tavimo tavimo_resources
  PREFIX "/"
  BASE ${CMAKE_CURRENT_SOURCE_DIR}
  FILES ${TAVIMO_RESOURCE_FILES})

# The programs Tavimo starts from its own folder: the services its libraries
# use and the sibling uninstaller.
foreach(sibling Pirrel Purgent)
  if(TARGET ${sibling})
    add_dependencies(Tavimo ${sibling})
  endif()
endforeach()
