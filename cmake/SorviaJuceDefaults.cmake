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
