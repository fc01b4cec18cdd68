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

# kb_module_library(name sources... LINKS libraries...): a part of Kuribox.dll
# built as a static library of its own, its symbols hidden as the module's are.
function(kb_module_library name)
    cmake_parse_arguments(PARSE_ARGV 1 PART "" "" "LINKS")
    add_library(${name} STATIC ${PART_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${PART_LINKS})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    kb_target(${name})
endfunction()
