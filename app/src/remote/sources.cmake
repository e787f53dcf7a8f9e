list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CRemoteDataModule.h
  ${CMAKE_CURRENT_LIST_DIR}/CRemoteDataModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteDataModuleBuilder.cpp)
