# Runs quorvel-report on a scratch copy of the fixture log and compares its whole output,
# its error output and its exit status. Expects REPORT, FIXTURES and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${FIXTURES}/modemlog.txt DESTINATION ${WORK})

execute_process(
    COMMAND ${REPORT} --settings ${FIXTURES}/quorvel.ini --log ${WORK}/modemlog.txt
            --temp ${WORK}/tempfile.txt
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)

set(expected "03-05-1998 : 21:17-21:26 = 1,60\n03-06-1998 : 23:50-00:40 = 5,58\n")
string(APPEND expected "Dialprice: 1,80 (3 dials)\nMinutes price: 5,58 (2 connects)\nTotal: 7,38\n")
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL expected)
    message(FATAL_ERROR "status ${status}\n--- stdout\n${out}--- stderr\n${err}--- expected\n${expected}")
endif()

file(STRINGS ${WORK}/modemlog.txt reduced)
list(LENGTH reduced kept)
if(NOT kept EQUAL 9)
    message(FATAL_ERROR "the reduced log holds ${kept} lines instead of the 9 token lines")
endif()

# The calls as CSV. execute_process hands CR LF on as a line feed; the in-process tests check the
# CR LF.
execute_process(
    COMMAND ${REPORT} --settings ${FIXTURES}/quorvel.ini --log ${WORK}/modemlog.txt
            --temp ${WORK}/tempfile.txt --keep-log --format csv
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
set(expected "date,date_text,start,end,normal_minutes,cheap_minutes,free_minutes,used_173,")
string(APPEND expected "dial_price,dial_price_value,minutes_price,minutes_price_value,price,price_value\n")
string(APPEND expected "1998-03-05,,21:17,21:26,0,10,0,0,0.10,0.1,1.50,1.5,1.60,1.6000000000003638\n")
string(APPEND expected "1998-03-06,,23:50,00:40,0,51,0,1,1.50,1.5,4.08,4.080000000001746,5.58,5.580000000001746\n")
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL expected)
    message(FATAL_ERROR "csv: status ${status}\n--- stdout\n${out}--- stderr\n${err}--- expected\n${expected}")
endif()

# A budget: March 1998 is long over whatever day today is, so only its cost counts, and 7,38
# is over 5 but not over 10.
foreach(budget 5 10)
    execute_process(
        COMMAND ${REPORT} --settings ${FIXTURES}/quorvel.ini --log ${WORK}/modemlog.txt
                --temp ${WORK}/tempfile.txt --keep-log --summary month --budget ${budget}
                --format csv
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE status)
    set(expected "month,from,to,dials,connects,normal_minutes,cheap_minutes,free_minutes,")
    string(APPEND expected "dial_price,dial_price_value,minutes_price,minutes_price_value,total,")
    string(APPEND expected "total_value,budget,budget_value,share_percent,projected,projected_value\n")
    string(APPEND expected "1998-03,1998-03-01,1998-03-31,3,2,0,61,0,1.80,1.7999999999992724,5.58,")
    string(APPEND expected "5.580000000001746,7.38,7.380000000001019,")
    if(budget EQUAL 5)
        set(expected_status 3)
        string(APPEND expected "5.00,5,147.60,,\n")
    else()
        set(expected_status 0)
        string(APPEND expected "10.00,10,73.80,,\n")
    endif()
    string(APPEND expected "total,,,3,2,0,61,0,1.80,1.7999999999992724,5.58,5.580000000001746,7.38,")
    string(APPEND expected "7.380000000001019,,,,,\n")
    if(NOT status EQUAL expected_status OR NOT err STREQUAL "" OR NOT out STREQUAL expected)
        message(FATAL_ERROR "budget ${budget}: status ${status}\n--- stdout\n${out}--- stderr\n${err}--- expected\n${expected}")
    endif()
endforeach()
