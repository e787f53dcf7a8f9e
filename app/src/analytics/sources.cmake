list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CGoogleAnalyticsEnum.h
  ${CMAKE_CURRENT_LIST_DIR}/CGoogleAnalyticsTask.h
  ${CMAKE_CURRENT_LIST_DIR}/CGoogleAnalyticsTask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGoogleAnalyticsManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CGoogleAnalyticsManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GoogleAnalyticsManagerBuilder.cpp)
