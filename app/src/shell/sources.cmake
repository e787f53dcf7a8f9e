# The composition root: the Controller that QML sees and the factory that wires
# the modules into it. main() itself is the program's (program.cmake).
list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Controller.h
  ${CMAKE_CURRENT_LIST_DIR}/Controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/ControllerFactory.cpp)
list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/WindowFonts.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowFonts.cpp)
