list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateEnum.h
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareVersion.h
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareVersion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateDataFetcher.h
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateDataFetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoftwareUpdateModuleBuilder.cpp)
