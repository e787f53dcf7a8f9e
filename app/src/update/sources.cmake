list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateEnum.h
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CSoftwareUpdateModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoftwareUpdateModuleBuilder.cpp)
