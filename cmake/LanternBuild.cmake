# Shared compile settings and the helpers every subsystem's CMakeLists uses.

add_compile_options(-Wall -Wextra)
# Float results are exact to the last digit only when no multiply and add are fused.
add_compile_options(-ffp-contract=off)

# LLVM's linker links the big sanitized test programs several times faster than the default one.
find_program(LANTERN_LLD ld.lld)
if(LANTERN_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The standard headers most sources include, parsed once per library and test program instead of
# once per source (they are most of what a source parses).
option(LANTERN_PCH "Precompile the common standard headers" ON)
set(LANTERN_PCH_HEADERS <algorithm> <array> <atomic> <climits> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <functional> <limits> <map> <memory> <string> <utility> <vector>)

if(LANTERN_SANITIZE)
  string(REPLACE ";" "," _lantern_san "${LANTERN_SANITIZE}")
  add_compile_options(-fsanitize=${_lantern_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_lantern_san})
  set(LANTERN_SYSTEM_HEAP ON CACHE BOOL "" FORCE)
  add_compile_definitions(LANTERN_SANITIZED=1)
endif()

if(LANTERN_SYSTEM_HEAP)
  add_compile_definitions(LANTERN_SYSTEM_HEAP=1)
endif()

# Coverage instrumentation for the fuzzers: only the libraries and the fuzz targets get it, as
# the fuzzers explore only their code; tests, benchmarks and tools compile and start faster without.
set(LANTERN_FUZZ_COVERAGE "")
if(LANTERN_FUZZ)
  # Each fuzz target links the fuzzer driver itself. The targets need AddressSanitizer: a tree
  # without sanitizers gets it here.
  set(LANTERN_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
  if(NOT LANTERN_SANITIZE)
    add_compile_options(-fsanitize=address -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
    add_compile_definitions(LANTERN_SYSTEM_HEAP=1 LANTERN_SANITIZED=1)
  elseif(NOT "address" IN_LIST LANTERN_SANITIZE)
    message(FATAL_ERROR "LANTERN_FUZZ needs AddressSanitizer: LANTERN_SANITIZE must name address")
  endif()
  # Fuzz-only limits in the libraries (the script machine's instruction budget).
  add_compile_definitions(LANTERN_FUZZ_BUILD=1)
endif()

# lantern_shared_pch(TARGET DONOR [OPTIONS option...] [LINKS library...] HEADERS header...): TARGET
# takes the precompiled HEADERS that the object library DONOR builds once, with the compile OPTIONS
# and the LINKS' usage requirements (their definitions) that TARGET has beyond the tree's own: the
# headers parse once per tree instead of once per library or test program.
function(lantern_shared_pch target donor)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "OPTIONS;LINKS;HEADERS")
  if(NOT TARGET ${donor})
    set(_source ${CMAKE_BINARY_DIR}/${donor}.cpp)
    file(WRITE ${_source} "")
    add_library(${donor} OBJECT ${_source})
    target_compile_options(${donor} PRIVATE ${ARG_OPTIONS})
    target_link_libraries(${donor} PRIVATE ${ARG_LINKS})
    target_precompile_headers(${donor} PRIVATE ${ARG_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Each library's folders, excluded files, include roots and links, one line per library, for the
# check that every include between folders follows a declared link (scripts/check_layers.sh).
set(LANTERN_LAYERS_FILE ${CMAKE_BINARY_DIR}/lantern_layers.txt)
file(WRITE ${LANTERN_LAYERS_FILE} "")

# lantern_library(NAME DIRS dir... [EXCLUDE regex] [INCLUDES dir...] DEPS dep...): a static library
# of every .cpp below the DIRS. Its headers are included from src/ and from the INCLUDES folders.
function(lantern_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "EXCLUDE" "DIRS;INCLUDES;DEPS")
  string(JOIN " " _line ${name} "|" ${ARG_DIRS} "|" ${ARG_EXCLUDE} "|" ${PROJECT_SOURCE_DIR}/src
         ${ARG_INCLUDES} "|" ${ARG_DEPS})
  file(APPEND ${LANTERN_LAYERS_FILE} "${_line}\n")
  set(_sources "")
  foreach(_dir ${ARG_DIRS})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${_dir}/*.cpp" "${_dir}/*.c")
    list(APPEND _sources ${_found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_compile_options(${name} PRIVATE ${LANTERN_FUZZ_COVERAGE})
    if(LANTERN_PCH)
      lantern_shared_pch(${name} lantern_library_pch OPTIONS ${LANTERN_FUZZ_COVERAGE} HEADERS ${LANTERN_PCH_HEADERS})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${ARG_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# lantern_test(NAME LABEL DIRS dir... [EXCLUDE regex] DEPS dep... [ENVIRONMENT VAR=value]): one
# GoogleTest executable of every .cpp below the DIRS, registered with CTest under LABEL, its tests
# run with the one ENVIRONMENT variable. The program is also listed for lantern_test_program_list.
function(lantern_test name label)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "EXCLUDE;ENVIRONMENT" "DIRS;DEPS")
  set(_sources "")
  foreach(_dir ${ARG_DIRS})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${_dir}/*.cpp")
    list(APPEND _sources ${_found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test data is found from here, not from __FILE__, which a compiler cache may make relative.
  target_compile_definitions(${name} PRIVATE LANTERN_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  # Every test includes the test framework: parse it once for all the test programs.
  set(_headers <gtest/gtest.h>)
  if(LANTERN_PCH)
    list(APPEND _headers ${LANTERN_PCH_HEADERS})
  endif()
  lantern_shared_pch(${name} lantern_test_pch LINKS GTest::gtest HEADERS ${_headers})
  set(_properties LABELS ${label})
  if(ARG_ENVIRONMENT)
    list(APPEND _properties ENVIRONMENT ${ARG_ENVIRONMENT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${_properties} DISCOVERY_TIMEOUT 60)
  set_property(GLOBAL APPEND PROPERTY LANTERN_TEST_PROGRAMS "${label}\t$<TARGET_FILE:${name}>\t${ARG_ENVIRONMENT}")
endfunction()

# lantern_test_program_list(FILE): writes FILE with one line per lantern_test program, its label,
# path and ENVIRONMENT variable (empty without one) separated by tabs, for the scripts that run
# each program whole (scripts/run_test_programs.sh).
function(lantern_test_program_list file)
  get_property(_programs GLOBAL PROPERTY LANTERN_TEST_PROGRAMS)
  list(JOIN _programs "\n" _lines)
  file(GENERATE OUTPUT ${file} CONTENT "${_lines}\n")
endfunction()

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
# TinyXML parses the configuration file; Debian's tinyxml.h turns on TIXML_USE_STL itself.
find_library(TINYXML_LIB tinyxml REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
# OpenGL entry points and extension flags.
find_package(GLEW REQUIRED)
# Cursor pictures are TIFF files.
find_package(TIFF REQUIRED)
# The font maker (tools/fontgen) renders glyphs and distance fields.
find_package(Freetype REQUIRED)
# The audio backend, with its EFX extension, and the Ogg Vorbis decoder.
find_package(OpenAL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
# The tests encode their Ogg Vorbis files.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
