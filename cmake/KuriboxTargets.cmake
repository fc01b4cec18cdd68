# Compile settings shared by every target of our own.

# Warnings are errors on our code.
function(kb_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Texts cross the platform as Shift-JIS (code page 932), so narrow literals are
# compiled to CP932 bytes. Only GCC can do that; clang is used for the fuzzers
# alone, whose parsing does not depend on how the literals are encoded.
function(kb_sjis_literals target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
    endif()
endfunction()

function(kb_target target)
    kb_strict(${target})
    kb_sjis_literals(${target})
endfunction()
