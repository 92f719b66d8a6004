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
    JUCE_LOG_ASSERTIONS=1)

# Warnings for our own sources only; JUCE's headers trip a few gcc 12 warnings.
add_library(sorvia_warnings INTERFACE)
target_compile_options(sorvia_warnings INTERFACE -Wall -Wextra)

# Lets a target that links the plug-in's shared code (tests, tools) see the same JUCE headers
# and settings, without compiling JUCE's modules again.
set(SORVIA_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_formats juce_audio_processors juce_dsp)
function(sorvia_use_shared_code target)
    target_link_libraries(${target} PRIVATE Sorvia)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Sorvia,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Sorvia,COMPILE_DEFINITIONS>)
    foreach(module IN LISTS SORVIA_JUCE_MODULES)
        target_include_directories(${target} PRIVATE
            $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PRIVATE
            $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
endfunction()
