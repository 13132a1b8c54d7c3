# The layers, bottom to top, from layers.txt: QUORVEL_LAYERS in order, QUORVEL_QT_LAYERS those
# that may use Qt.
file(STRINGS ${PROJECT_SOURCE_DIR}/layers.txt quorvel_layer_lines REGEX "^[a-z]")
set(QUORVEL_LAYERS)
set(QUORVEL_QT_LAYERS)
foreach(line ${quorvel_layer_lines})
    string(REGEX MATCH "^([a-z]+) +([a-z-]+)" matched "${line}")
    list(APPEND QUORVEL_LAYERS ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2 STREQUAL "qt")
        list(APPEND QUORVEL_QT_LAYERS ${CMAKE_MATCH_1})
    endif()
endforeach()

# What every target of the project is built with: C++20 and the warnings, -Werror with
# QUORVEL_WERROR, the sanitizers with QUORVEL_SANITIZE.
add_library(quorvel_build_flags INTERFACE)
target_compile_features(quorvel_build_flags INTERFACE cxx_std_20)
target_compile_options(quorvel_build_flags INTERFACE -Wall -Wextra $<$<BOOL:${QUORVEL_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O3 reports -Wrestrict on plain std::string concatenation (GCC bug 105329).
    target_compile_options(quorvel_build_flags INTERFACE -Wno-restrict)
endif()
if(QUORVEL_SANITIZE)
    target_compile_options(quorvel_build_flags INTERFACE -fsanitize=address,undefined
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(quorvel_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# Debian's hardening of the programs, for the package build (QUORVEL_HARDENING).
if(QUORVEL_HARDENING)
    target_compile_definitions(quorvel_build_flags INTERFACE _FORTIFY_SOURCE=2)
    target_compile_options(quorvel_build_flags INTERFACE -fstack-protector-strong)
    target_link_options(quorvel_build_flags INTERFACE -Wl,-z,relro,-z,now)
endif()

# quorvel_target(<target>): the project's build flags, without compiler extensions.
function(quorvel_target target)
    target_link_libraries(${target} PRIVATE quorvel_build_flags)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
endfunction()

# quorvel_layer_includes(<target> <folder>)
# Gives <target> an include root in the build tree that holds <folder> and the layers below it
# and nothing above, so an include that points up does not compile. The root is public: what
# links the target may see what the target sees, which is below it too.
function(quorvel_layer_includes target folder)
    list(FIND QUORVEL_LAYERS ${folder} top)
    if(top EQUAL -1)
        message(FATAL_ERROR "${folder} is not one of the layers: ${QUORVEL_LAYERS}")
    endif()
    set(root ${PROJECT_BINARY_DIR}/layers/${target})
    foreach(position RANGE ${top})
        list(GET QUORVEL_LAYERS ${position} layer)
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# quorvel_layer(<folder> <sources...>): the layer's library, named after its folder.
function(quorvel_layer folder)
    add_library(${folder} STATIC ${ARGN})
    quorvel_layer_includes(${folder} ${folder})
    quorvel_target(${folder})
endfunction()
