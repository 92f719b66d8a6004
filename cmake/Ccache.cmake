# Repeated builds (and CI on a machine that built before) reuse compiled JUCE modules.
find_program(SORVIA_CCACHE ccache)
if(SORVIA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${SORVIA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${SORVIA_CCACHE}")
endif()
