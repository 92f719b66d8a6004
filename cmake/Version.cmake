# The release version, written once in the VERSION file at the top of the checkout. CMake's project
# version, the plug-in's version, ProductInfo, the packages and the installer all take it from here.
set(SORVIA_VERSION_FILE "${CMAKE_CURRENT_LIST_DIR}/../VERSION")
file(STRINGS "${SORVIA_VERSION_FILE}" SORVIA_VERSION LIMIT_COUNT 1)
string(STRIP "${SORVIA_VERSION}" SORVIA_VERSION)
if(NOT SORVIA_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "VERSION must hold MAJOR.MINOR.PATCH, not '${SORVIA_VERSION}'")
endif()
# A new version must reconfigure.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${SORVIA_VERSION_FILE}")
