list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonitorModuleBuilder.cpp)
