list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CJsonObject.h
  ${CMAKE_CURRENT_LIST_DIR}/CJsonObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationBasicProperties.h
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationDataHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationDataHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationListDataHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationListDataHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationSupportMonitorHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CApplicationSupportMonitorHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRemoteInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/CRemoteInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRemoteDataModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CRemoteDataModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteDataModuleBuilder.cpp)
