list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CConfigDataEnum.h
  ${CMAKE_CURRENT_LIST_DIR}/CConfigData.h
  ${CMAKE_CURRENT_LIST_DIR}/CConfigData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CConfigManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CConfigManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CConfigModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CConfigModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigModuleBuilder.cpp)
