# Shared build helpers.

# tavimo_add_gtest(<target> COMPONENT <name> [LABELS l...] [TIMEOUT s] [ENVIRONMENT e...])
# Registers every GoogleTest case of <target> with ctest as "<component>.<Suite>.<Test>".
# The test main of platform_testsupport gives each test process its own HOME,
# TMPDIR, XDG_RUNTIME_DIR, TAVIMO_RPC_DIR and an empty TAVIMO_DESK, so tests run
# in parallel without sharing state.
function(tavimo_add_gtest target)
  cmake_parse_arguments(ARG "" "COMPONENT;TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(env "TAVIMO_TIME_SCALE=0.01" "QT_QPA_PLATFORM=offscreen" "TAVIMO_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
      ${ARG_ENVIRONMENT})
  # gtest_discover_tests hands a list-valued ENVIRONMENT property on as
  # separate arguments (only the first variable would survive), so the
  # variables go in through env as the tests' launcher instead. A launcher
  # the target already has ("/usr/bin/env A=B ...") keeps its own variables.
  get_target_property(launcher ${target} CROSSCOMPILING_EMULATOR)
  if(NOT launcher)
    set(launcher "")
  endif()
  list(LENGTH launcher launcher_length)
  if(launcher_length GREATER 0)
    list(GET launcher 0 launcher_program)
    if(launcher_program STREQUAL "/usr/bin/env")
      list(REMOVE_AT launcher 0)
    endif()
  endif()
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${env} ${launcher})
  gtest_discover_tests(${target}
    TEST_PREFIX "${ARG_COMPONENT}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# tavimo_grpc_proto(<target> <proto-file>)
# Compiles one .proto with protoc and the gRPC C++ plugin into a static
# library <target> that both the service and its client link.
function(tavimo_grpc_proto target proto)
  get_filename_component(proto_abs ${proto} ABSOLUTE)
  get_filename_component(proto_dir ${proto_abs} DIRECTORY)
  get_filename_component(proto_name ${proto_abs} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/proto)
  file(MAKE_DIRECTORY ${out})
  set(srcs ${out}/${proto_name}.pb.cc ${out}/${proto_name}.grpc.pb.cc)
  set(hdrs ${out}/${proto_name}.pb.h ${out}/${proto_name}.grpc.pb.h)
  add_custom_command(
    OUTPUT ${srcs} ${hdrs}
    COMMAND protobuf::protoc
      --proto_path=${proto_dir}
      --cpp_out=${out}
      --grpc_out=${out}
      --plugin=protoc-gen-grpc=$<TARGET_FILE:gRPC::grpc_cpp_plugin>
      ${proto_abs}
    DEPENDS ${proto_abs}
    COMMENT "protoc ${proto_name}.proto")
  add_library(${target} STATIC ${srcs} ${hdrs})
  target_include_directories(${target} PUBLIC ${out})
  target_link_libraries(${target} PUBLIC gRPC::grpc++ protobuf::libprotobuf)
  # Generated code is not ours to warn about.
  target_compile_options(${target} PRIVATE -w)
endfunction()
