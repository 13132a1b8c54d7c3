# Runs quorvel-report with a budget on a scratch copy of a log of November and December 2026,
# on 10 December (the test preloads a library that pins the day), and checks each exit status
# and the budget's CSV and JSON. December's 6,40 after 10 of its 31 days is heading for 19,84.
# Expects REPORT, FIXTURES and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${FIXTURES}/budget-modemlog.txt DESTINATION ${WORK})

function(run_report)
    execute_process(
        COMMAND ${REPORT} --settings ${FIXTURES}/quorvel.ini --log ${WORK}/budget-modemlog.txt
                --temp ${WORK}/tempfile.txt --keep-log --summary month ${ARGN}
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE status)
    if(NOT err STREQUAL "")
        message(FATAL_ERROR "${ARGN}: status ${status}\n--- stderr\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(status "${status}" PARENT_SCOPE)
endfunction()

# Under both, over by the projection only, over by the cost.
foreach(case "20;0" "10;3" "5;3")
    list(GET case 0 budget)
    list(GET case 1 expected)
    run_report(--budget ${budget})
    if(NOT status EQUAL expected)
        message(FATAL_ERROR "--budget ${budget}: status ${status}, not ${expected}\n${out}")
    endif()
endforeach()

run_report(--budget 10 --format csv)
set(december "2026-12,2026-12-01,2026-12-31,1,1,21,0,0,0.10,0.10000000000002274,6.30,")
string(APPEND december "6.30000000000291,6.40,6.400000000002933,10.00,10,64.00,19.84,19.84000000000909\n")
string(FIND "${out}" "${december}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "csv: no December row with its projection\n${out}--- expected\n${december}")
endif()

run_report(--budget 10 --format json)
foreach(member [["today":"2026-12-10"]] [["last_month":"2026-12"]]
               [["projected":{"value":19.84000000000909,"text":"19,84"},"exceeded":true}]])
    string(FIND "${out}" "${member}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "json: no ${member}\n${out}")
    endif()
endforeach()
