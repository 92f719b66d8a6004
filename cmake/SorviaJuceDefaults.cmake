# Settings every JUCE target of this project shares.

# Debian's JUCE ships no VST2 headers, no bundled curl and no web view.
set(SORVIA_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # A failed jassert is logged, never trapped: tests run optimised builds.
    JUCE_LOG_ASSERTIONS=1
    # The version for code that does not see the plug-in's own definitions (tests, test hosts).
    SORVIA_VERSION_STRING="${SORVIA_VERSION}")

# Warnings for our own sources only; JUCE's headers trip a few gcc 12 warnings.
add_library(sorvia_warnings INTERFACE)
target_compile_options(sorvia_warnings INTERFACE -Wall -Wextra)

# JUCE's module sources compile inside the targets that use them, and gcc 12 finds false alarms in
# them (-Wdangling-pointer, -Wstringop-overflow): they are not ours to fix, so a JUCE target's
# headers count as system headers and its own sources build without warnings. Call once per
# target that links JUCE modules.
function(sorvia_quiet_juce target)
    get_property(juce_targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    list(FILTER juce_targets INCLUDE REGEX "^juce_")
    foreach(juce_target IN LISTS juce_targets)
        get_target_property(type ${juce_target} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        set_target_properties(${juce_target} PROPERTIES SYSTEM ON)
        get_target_property(sources ${juce_target} INTERFACE_SOURCES)
        if(sources)
            set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -w)
        endif()
    endforeach()
endfunction()

# Lets a target that links the plug-in's shared code (tests, tools) see the same JUCE headers
# and settings, without compiling JUCE's modules again.
set(SORVIA_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_formats juce_audio_processors juce_dsp)
if(NOT WIN32)
    # The standalone program's audio devices and player (Source/CMakeLists.txt).
    list(APPEND SORVIA_JUCE_MODULES juce_audio_devices juce_audio_utils)
endif()
function(sorvia_use_shared_code target)
    target_link_libraries(${target} PRIVATE Sorvia)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Sorvia,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Sorvia,COMPILE_DEFINITIONS>)
    foreach(module IN LISTS SORVIA_JUCE_MODULES)
        target_include_directories(${target} SYSTEM PRIVATE
            $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PRIVATE
            $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
endfunction()
