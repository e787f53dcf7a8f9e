list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFileWrite.h
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFileWrite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CLocalApplicationDataHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CLocalApplicationDataHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CLocalApplicationListHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CLocalApplicationListHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CLocalIconDataHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CLocalIconDataHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CLocalDataManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CLocalDataManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalDataManagerBuilder.cpp)
