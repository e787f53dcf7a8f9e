list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationInfoEnum.h
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationModuleBuilder.cpp)
