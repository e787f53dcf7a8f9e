# The one libcurl transfer helper (every HTTPS transfer of the program).
list(APPEND TAVIMO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CurlTransfer.h
  ${CMAKE_CURRENT_LIST_DIR}/CurlTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurlLibrary.cpp)
