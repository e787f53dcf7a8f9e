list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorBasicProperties.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorModelNameConverter.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorModelNameConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorFirmwareVersionConverter.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorFirmwareVersionConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CConnectMonicoreEntry.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CMonitorModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonitorModuleBuilder.cpp)
# The bridge needs the monitor-control library; until it is part of the build,
# discovery runs against a bridge whose initialisation fails.
if(TARGET Monicore)
  list(APPEND TAVIMO_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CMonitorControlSession.h
    ${CMAKE_CURRENT_LIST_DIR}/CConnectMonicoreEntry.cpp)
  # The half that links the library: the module TavimoMonitorControl.
  set(TAVIMO_MONITOR_CONTROL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonicoreSession.cpp)
else()
  list(APPEND TAVIMO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/CConnectMonicoreEntryUnavailable.cpp)
endif()
