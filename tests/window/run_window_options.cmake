# Runs the real quorvel with --help, -h and --version: each prints and exits without opening the
# window, which on the offscreen platform would run until the timeout. Expects QUORVEL and
# VERSION.
foreach(option --help -h --version)
    execute_process(
        COMMAND ${QUORVEL} ${option}
        TIMEOUT 20
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "0" OR NOT err STREQUAL "")
        message(FATAL_ERROR "quorvel ${option}: status ${status}\n--- stdout\n${out}--- stderr\n${err}")
    endif()
    set(out_${option} "${out}")
endforeach()

if(NOT out_--help MATCHES "^Usage: quorvel \\[-h\\|--help\\|--version\\]\n" OR
   NOT out_-h STREQUAL out_--help)
    message(FATAL_ERROR "quorvel --help, -h:\n${out_--help}--- and\n${out_-h}")
endif()
set(expected "quorvel (Quorvel) ${VERSION}\n")
string(APPEND expected "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n")
if(NOT out_--version STREQUAL expected)
    message(FATAL_ERROR "quorvel --version:\n${out_--version}--- expected\n${expected}")
endif()
