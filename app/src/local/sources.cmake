list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CLocalDataManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CLocalDataManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalDataManagerBuilder.cpp)
