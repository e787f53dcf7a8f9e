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

# The window's font comes from the system's Open Sans package and is embedded
# when the program is built (it is not part of the sources).
set(TAVIMO_FONT_SOURCE_DIR /usr/share/fonts/truetype/open-sans)
set(TAVIMO_FONT_FILES OpenSans-Regular.ttf OpenSans-Semibold.ttf OpenSans-Bold.ttf)
set(TAVIMO_FONT_DIR ${CMAKE_CURRENT_BINARY_DIR}/window-fonts)
set(TAVIMO_FONT_RESOURCES "")
foreach(font ${TAVIMO_FONT_FILES})
  if(NOT EXISTS ${TAVIMO_FONT_SOURCE_DIR}/${font})
    message(FATAL_ERROR "${TAVIMO_FONT_SOURCE_DIR}/${font} is missing: run scripts/setup-deps")
  endif()
  configure_file(${TAVIMO_FONT_SOURCE_DIR}/${font} ${TAVIMO_FONT_DIR}/${font} COPYONLY)
  list(APPEND TAVIMO_FONT_RESOURCES ${TAVIMO_FONT_DIR}/${font})
endforeach()

# tavimo_add_window_resources(<target>): the QML, images and fonts of the
# window under "qrc:/Resources", for the program and the tests that load it.
# The QML is compiled ahead of time (the module's own qmldir is kept).
set(TAVIMO_WINDOW_QML "")
set(TAVIMO_WINDOW_OTHER "")
foreach(file ${TAVIMO_RESOURCE_FILES})
  string(REGEX REPLACE "^Resources/" "" alias ${file})
  set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
  if(file MATCHES "\\.qml$")
    list(APPEND TAVIMO_WINDOW_QML ${file})
  else()
    list(APPEND TAVIMO_WINDOW_OTHER ${file})
  endif()
endforeach()
function(tavimo_add_window_resources target)
  qt_add_qml_module(${target}
    URI Resources VERSION 1.0
    RESOURCE_PREFIX /
    NO_GENERATE_QMLDIR
    NO_LINT
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml/Resources
    QML_FILES ${TAVIMO_WINDOW_QML}
    RESOURCES ${TAVIMO_WINDOW_OTHER})
  qt_add_resources(${target} ${target}_fonts
    PREFIX "/Resources/fonts" BASE ${TAVIMO_FONT_DIR} FILES ${TAVIMO_FONT_RESOURCES})
endfunction()
tavimo_add_window_resources(Tavimo)

# The programs Tavimo starts from its own folder: the services its libraries
# use and the sibling uninstaller.
foreach(sibling Pirrel Purgent)
  if(TARGET ${sibling})
    add_dependencies(Tavimo ${sibling})
  endif()
endforeach()
