# JUCE for the Windows cross-build: Debian's CMake helpers and juceaide (a build-machine tool,
# run as is), over a copy of Debian's modules taken into the build folder at configure time.
# Debian's modules use the system's libpng and libjpeg, of which Debian has no MinGW builds; the
# plug-in decodes neither format, so the copy gets failing stand-ins for those two codecs.
# Debian's installed files are never changed.
set(SORVIA_DEBIAN_JUCE_CMAKE_DIR "/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5")
set(SORVIA_DEBIAN_JUCE_MODULES_DIR "/usr/share/juce/modules")
set(SORVIA_DEBIAN_JUCEAIDE "/usr/lib/x86_64-linux-gnu/juce/juceaide")
set(SORVIA_JUCE_CODEC_STAND_INS "${CMAKE_CURRENT_LIST_DIR}/../codecs")

set(SORVIA_JUCE_MODULES_COPY "${CMAKE_BINARY_DIR}/juce-modules")

# Files whose timestamps match are skipped, so a reconfigure recompiles nothing; the stand-ins
# are written only when their content changed.
file(COPY "${SORVIA_DEBIAN_JUCE_MODULES_DIR}/" DESTINATION "${SORVIA_JUCE_MODULES_COPY}"
    PATTERN "juce_PNGLoader.cpp" EXCLUDE
    PATTERN "juce_JPEGLoader.cpp" EXCLUDE)
foreach(codec juce_PNGLoader.cpp juce_JPEGLoader.cpp)
    configure_file("${SORVIA_JUCE_CODEC_STAND_INS}/${codec}"
        "${SORVIA_JUCE_MODULES_COPY}/juce_graphics/image_formats/${codec}" COPYONLY)
endforeach()

set(JUCE_MODULES_DIR "${SORVIA_JUCE_MODULES_COPY}" CACHE INTERNAL "The path to JUCE modules")

if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${SORVIA_DEBIAN_JUCEAIDE}")
endif()

include("${SORVIA_DEBIAN_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include("${SORVIA_DEBIAN_JUCE_CMAKE_DIR}/JUCEUtils.cmake")

file(GLOB sorvia_juce_module_folders LIST_DIRECTORIES true "${SORVIA_JUCE_MODULES_COPY}/juce_*")
foreach(module_folder IN LISTS sorvia_juce_module_folders)
    get_filename_component(module_name "${module_folder}" NAME)
    if(NOT TARGET ${module_name})
        juce_add_module("${module_folder}" ALIAS_NAMESPACE juce)
    endif()
endforeach()
