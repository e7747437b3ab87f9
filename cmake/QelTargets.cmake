# Shared compile settings for every QEL target: C++20, all warnings as errors,
# and the optional sanitizer build.
add_library(qel_options INTERFACE)
target_compile_options(qel_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
target_include_directories(qel_options INTERFACE ${PROJECT_SOURCE_DIR})
if(QEL_SANITIZE)
  target_compile_options(qel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(qel_options INTERFACE -fsanitize=address,undefined)
endif()

# qel_library(NAME SOURCES... [LINKS targets...])
function(qel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC qel_options ${ARG_LINKS})
endfunction()

# qel_test(NAME SOURCES... [LINKS targets...]): one GoogleTest program, registered with CTest.
function(qel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qel_options ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QEL_ASSET_DIR="${QEL_ASSET_DIR}" QEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;MESA_SHADER_CACHE_DISABLE=true")
endfunction()
