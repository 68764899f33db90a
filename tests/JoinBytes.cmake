# Splits a small profile with lift-split and joins its halves back, under the emulator where there
# is one, and checks the joined bytes: the lines as the halves hold them, each ended by one CR LF.
#     cmake -DPROGRAM=lift-split -DEMULATOR="wine" -DWORK=folder -P JoinBytes.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/cam.txt" "0\r\n1.5\r\n3\r\n2\r\n")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" -q -d . cam.txt
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE split)
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" --join cam.OPN
                WORKING_DIRECTORY "${WORK}" OUTPUT_FILE "${WORK}/joined.txt"
                RESULT_VARIABLE join)
file(READ "${WORK}/joined.txt" bytes HEX)
# "1.5000000000\r\n3.0000000000\r\n2.0000000000\r\n"
set(expected "312e353030303030303030300d0a332e303030303030303030300d0a322e303030303030303030300d0a")
if(NOT split EQUAL 0 OR NOT join EQUAL 0 OR NOT bytes STREQUAL expected)
    message(FATAL_ERROR "split ${split}, join ${join}: ${bytes}, not ${expected}")
endif()
