# Runs orvessa-idbench end to end on a few spectra: it exits with 0, prints the figures, and the same
# seed gives the same results table; a bad option is refused with a message.
#   cmake -DIDBENCH=<orvessa-idbench> -DLINES=<line-file folder> -DWORK=<scratch folder> -P idbench_smoke.cmake
file(REMOVE_RECURSE ${WORK})
foreach(run a b)
  execute_process(
    COMMAND ${IDBENCH} --count 6 --line-db ${LINES} --work ${WORK}/${run} --csv ${WORK}/${run}.csv
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "orvessa-idbench failed (${status}):\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "precision [0-9.]+  recall [0-9.]+  F1 [0-9.]+  exact sets [0-9.]+")
    message(FATAL_ERROR "no precision line in:\n${out}")
  endif()
endforeach()
file(READ ${WORK}/a.csv first)
file(READ ${WORK}/b.csv second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs with the same seed gave different results")
endif()
if(NOT first MATCHES "\n1,pair,every,verified,")
  message(FATAL_ERROR "the results table has no row of the first spectrum")
endif()
execute_process(COMMAND ${IDBENCH} --count none RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "--count wants a whole number")
  message(FATAL_ERROR "a bad --count gave ${status}: ${err}")
endif()
