# The hardening Debian expects of a package's binaries: glibc's checked string and memory
# functions, and relocations resolved and made read-only at load time. Linux only (MinGW's checked
# functions need a library of their own), and not in sanitizer builds, whose interceptors take
# the place of the checked functions.
if(UNIX AND NOT APPLE AND SORVIA_SANITIZER STREQUAL "")
    # Only optimised code can be checked; a compiler that predefines the macro is overridden.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
