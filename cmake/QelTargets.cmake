# Shared compile settings for every QEL target: C++20, all warnings as errors,
# and the optional sanitizer build.
add_library(qel_options INTERFACE)
target_compile_options(qel_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
target_include_directories(qel_options INTERFACE ${PROJECT_SOURCE_DIR})
if(QEL_FUZZ)
  # Coverage for the fuzzer in every library it reaches; the harness links the fuzzer itself.
  target_compile_options(qel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(qel_options INTERFACE -fsanitize=address,undefined)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/QelHardening.cmake)
if(QEL_SANITIZE)
  target_compile_options(qel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(qel_options INTERFACE -fsanitize=address,undefined)
endif()

# The layer check (cmake/Layers.cmake) runs before any layer is compiled, and again when a
# source, the table or the README changes.
file(GLOB qel_top_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
set(qel_layer_inputs ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    ${PROJECT_SOURCE_DIR}/README.md)
foreach(folder IN LISTS qel_top_folders)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} AND NOT folder MATCHES "^([.]|build)"
     AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeCache.txt)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.hpp
         ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.cc)
    list(APPEND qel_layer_inputs ${found})
  endif()
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layer-check.stamp
  COMMAND ${CMAKE_COMMAND} -DQEL_STAMP=${CMAKE_BINARY_DIR}/layer-check.stamp -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  DEPENDS ${qel_layer_inputs}
  COMMENT "Checking the layer order"
  VERBATIM)
add_custom_target(qel_layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layer-check.stamp)

# qel_library(NAME SOURCES... [LINKS targets...])
function(qel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC qel_options ${ARG_LINKS})
  add_dependencies(${name} qel_layer_check)
endfunction()

# qel_test(NAME SOURCES... [LINKS targets...]): one GoogleTest program, registered with CTest.
function(qel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qel_options ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QEL_ASSET_DIR="${QEL_ASSET_DIR}" QEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Every parameterised suite names its cases; the parameters' bytes stay out of the names.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;MESA_SHADER_CACHE_DISABLE=true")
endfunction()
