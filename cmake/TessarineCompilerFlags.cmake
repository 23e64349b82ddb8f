# Aggregates are built with designated initializers that name only the fields that differ from their
# defaults, which -Wmissing-field-initializers would flag every time.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
# The dev preset makes every warning an error, Qt's generated sources included.
option(TESSARINE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(TESSARINE_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

if(TESSARINE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TESSARINE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TESSARINE_FUZZ needs clang (libFuzzer); use the 'fuzz' preset")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
