list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventType.h
  ${CMAKE_CURRENT_LIST_DIR}/CHyperSystemEventHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CWinDisplayChangeEventHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CWinDisplayChangeEventHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventEntry.h
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventCallbackFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventCallbackFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventManager.h
  ${CMAKE_CURRENT_LIST_DIR}/CSystemEventManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemEventManagerBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDisplayChangeMessageSource.h
  ${CMAKE_CURRENT_LIST_DIR}/CDisplayChangeMessageSource.cpp)
