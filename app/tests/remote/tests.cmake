# Catalogue documents, server addresses, fetchers and the remote data manager.
add_executable(tavimo_remote_tests
  ${CMAKE_CURRENT_LIST_DIR}/DocumentsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteFetchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueGraphTest.cpp)
target_link_libraries(tavimo_remote_tests PRIVATE
  TavimoCore catalogue_test_support catalogue_qt_testmain Qt6::Test)
tavimo_add_gtest(tavimo_remote_tests COMPONENT app LABELS unit)
target_compile_definitions(tavimo_remote_tests PRIVATE
  CATALOGUE_TREE="${PROJECT_SOURCE_DIR}/tools/catalogue/tree")

# libFuzzer with AddressSanitizer needs clang; the build uses g++, so the
# target is compiled by clang++ directly from the document sources.
find_program(CATALOGUE_CLANGXX NAMES clang++ clang++-14)
if(TAVIMO_FUZZ AND CATALOGUE_CLANGXX)
  set(catalogue_fuzzer ${CMAKE_BINARY_DIR}/bin/catalogue_documents_fuzz)
  set(catalogue_fuzz_sources
    ${CMAKE_CURRENT_LIST_DIR}/documents_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/app/src/remote/CJsonObject.cpp
    ${PROJECT_SOURCE_DIR}/app/src/remote/CApplicationDataHandler.cpp
    ${PROJECT_SOURCE_DIR}/app/src/remote/CApplicationListDataHandler.cpp
    ${PROJECT_SOURCE_DIR}/app/src/remote/CApplicationSupportMonitorHandler.cpp)
  get_target_property(catalogue_qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(catalogue_qt_flags)
  foreach(dir ${catalogue_qt_includes})
    list(APPEND catalogue_qt_flags -I${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${catalogue_fuzzer}
    COMMAND ${CATALOGUE_CLANGXX} -std=c++17 -g -O1 -fPIC
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
      -I${PROJECT_SOURCE_DIR}/app/src ${catalogue_qt_flags}
      ${catalogue_fuzz_sources} $<TARGET_FILE:Qt6::Core> -o ${catalogue_fuzzer}
    DEPENDS ${catalogue_fuzz_sources}
    COMMENT "clang++ libFuzzer target catalogue_documents_fuzz"
    VERBATIM)
  add_custom_target(catalogue_documents_fuzz ALL DEPENDS ${catalogue_fuzzer})

  set(catalogue_corpus ${CMAKE_CURRENT_BINARY_DIR}/catalogue-fuzz-corpus)
  file(MAKE_DIRECTORY ${catalogue_corpus})
  add_test(NAME app.fuzz.CatalogueDocuments
    COMMAND ${catalogue_fuzzer} -max_total_time=60 -max_len=4096 -timeout=10 -rss_limit_mb=2048
      -print_final_stats=1 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/catalogue-fuzz-
      ${catalogue_corpus} ${PROJECT_SOURCE_DIR}/tools/catalogue/tree)
  set_tests_properties(app.fuzz.CatalogueDocuments PROPERTIES LABELS "fuzz;slow" TIMEOUT 240
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# Tavimo itself against the sample server (end to end).
add_executable(tavimo_catalogue_e2e_tests
  ${CMAKE_CURRENT_LIST_DIR}/tavimo_catalogue_e2e_test.cpp)
target_link_libraries(tavimo_catalogue_e2e_tests PRIVATE
  Qt6::Core catalogue_test_support catalogue_qt_testmain)
if(TARGET Tavimo)
  add_dependencies(tavimo_catalogue_e2e_tests Tavimo)
endif()
tavimo_add_gtest(tavimo_catalogue_e2e_tests COMPONENT app LABELS e2e TIMEOUT 180)
