# Sanitizer and fuzzing builds. The flags go on every target, JUCE's modules included, so a
# report can point anywhere in the process. Each sanitizer gets a build folder of its own
# (scripts/test-sanitizers makes them); a normal build sets neither option.

set(SORVIA_SANITIZER "" CACHE STRING "address (with undefined behaviour), thread, or empty for none")
set_property(CACHE SORVIA_SANITIZER PROPERTY STRINGS "" address thread)
option(SORVIA_BUILD_FUZZERS "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(SORVIA_SANITIZER STREQUAL "address")
    # Undefined behaviour stays recoverable so that the few reviewed reports inside JUCE can be
    # suppressed at run time; UBSAN_OPTIONS=halt_on_error=1 makes every other one fatal.
    set(SORVIA_SANITIZER_FLAGS -fsanitize=address,undefined)
elseif(SORVIA_SANITIZER STREQUAL "thread")
    set(SORVIA_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT SORVIA_SANITIZER STREQUAL "")
    message(FATAL_ERROR "SORVIA_SANITIZER must be empty, 'address' or 'thread', not '${SORVIA_SANITIZER}'")
endif()

if(SORVIA_SANITIZER_FLAGS)
    # Frame pointers and line tables make every report's stack readable at little build cost.
    add_compile_options(${SORVIA_SANITIZER_FLAGS} -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(${SORVIA_SANITIZER_FLAGS})
endif()

if(SORVIA_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: configure with CMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage feedback from everything the fuzzers reach; only the fuzz targets link libFuzzer.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
