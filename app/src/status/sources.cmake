list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CSystemStatusEnum.h
  ${CMAKE_CURRENT_LIST_DIR}/CSystemStatusManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CSystemStatusManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSystemStatusModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CSystemStatusModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemStatusModuleBuilder.cpp)
