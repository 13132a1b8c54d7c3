# The product's folders as layers, bottom to top. A file includes only from its own folder and
# the folders below it; scripts/check-includes checks the same list.
set(QUORVEL_LAYERS platform ui/services reduction analysis ui/report ui/window app)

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
        get_filename_component(parent ${root}/${layer} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# quorvel_layer_sources(<variable>): the .cpp files of the current folder.
macro(quorvel_layer_sources variable)
    file(GLOB ${variable} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
endmacro()
