# Shared build rules for every component.

# Extra properties of every discovered test (the sanitizer's options).
set(TARNOLITE_TEST_PROPERTIES "")
if(TARNOLITE_TEST_ENVIRONMENT)
  set(TARNOLITE_TEST_PROPERTIES PROPERTIES ENVIRONMENT "${TARNOLITE_TEST_ENVIRONMENT}")
endif()

# Warnings apply to our own code only.
add_library(tarnolite_warnings INTERFACE)
target_compile_options(tarnolite_warnings INTERFACE -Wall -Wextra -Werror)

# One precompiled header serves every library and one every test binary: they
# share flags, so each is built once and reused.
add_library(tarnolite_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(tarnolite_pch PRIVATE nlohmann_json::nlohmann_json fmt::fmt)
target_precompile_headers(tarnolite_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.hpp)

add_library(tarnolite_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(tarnolite_test_pch PRIVATE nlohmann_json::nlohmann_json fmt::fmt
                      GTest::gtest GTest::gmock)
target_precompile_headers(tarnolite_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.hpp
                          ${PROJECT_SOURCE_DIR}/cmake/test_pch.hpp)

# tarnolite_library(<area> [DEPS public deps...] [PRIVATE_DEPS private deps...])
#
# Declares the static library tarnolite_<area> from libs/<area>/src/*.cpp with
# its public headers in libs/<area>/include, and, when libs/<area>/tests holds
# sources, the test binary tarnolite_<area>_tests registered with CTest.
function(tarnolite_library area)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  set(target tarnolite_${area})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} tarnolite_warnings)
  target_precompile_headers(${target} REUSE_FROM tarnolite_pch)

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    add_executable(${target}_tests ${tests})
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                       ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_PRIVATE_DEPS} tarnolite_testing
                          GTest::gtest_main GTest::gmock tarnolite_warnings)
    target_precompile_headers(${target}_tests REUSE_FROM tarnolite_test_pch)
    gtest_discover_tests(${target}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests
      DISCOVERY_TIMEOUT 60
      ${TARNOLITE_TEST_PROPERTIES})
  endif()

  # libs/<area>/fuzz/<name>_fuzzer.cpp: a libFuzzer target. Every build replays it
  # over fuzz/corpus/<name>/ as a test; with TARNOLITE_FUZZ (clang) it is also
  # built as a real fuzzer.
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzzer.cpp)
  foreach(fuzzer ${fuzzers})
    get_filename_component(fuzz_name ${fuzzer} NAME_WE)
    string(REGEX REPLACE "_fuzzer$" "" corpus_name ${fuzz_name})
    add_executable(${fuzz_name}_replay ${fuzzer} ${PROJECT_SOURCE_DIR}/cmake/fuzz/replay_main.cpp)
    target_link_libraries(${fuzz_name}_replay PRIVATE ${target} tarnolite_warnings)
    target_include_directories(${fuzz_name}_replay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_precompile_headers(${fuzz_name}_replay REUSE_FROM tarnolite_pch)
    add_test(NAME ${fuzz_name}.replay
             COMMAND ${fuzz_name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${corpus_name})
    set_tests_properties(${fuzz_name}.replay PROPERTIES TIMEOUT 300)
    if(TARNOLITE_TEST_ENVIRONMENT)
      set_tests_properties(${fuzz_name}.replay PROPERTIES ENVIRONMENT "${TARNOLITE_TEST_ENVIRONMENT}")
    endif()
    if(TARNOLITE_FUZZ)
      add_executable(${fuzz_name} ${fuzzer})
      target_compile_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fuzz_name} PRIVATE ${target})
      target_include_directories(${fuzz_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    endif()
  endforeach()
endfunction()
