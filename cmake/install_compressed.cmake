# quorvel_install_compressed(<file> <destination>)
# Installs <file> compressed with gzip -9n, as Debian wants manual pages and changelogs; the
# -n keeps the build reproducible.
function(quorvel_install_compressed file destination)
    get_filename_component(name ${file} NAME)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${file} ${compressed}
        DEPENDS ${file} VERBATIM)
    string(MAKE_C_IDENTIFIER ${name} target)
    add_custom_target(compress_${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
endfunction()
