# The version check is Debian's own.
include("/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5/JUCEConfigVersion.cmake")
