list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemEventManagerBuilder.cpp)
