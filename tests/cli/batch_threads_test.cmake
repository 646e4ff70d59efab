# The command line's batch on 4 workers, built with ThreadSanitizer, over a mix of files that
# analyse and files that are refused: no data race report, the refused files named, the order kept.
#   cmake -DCLI=<orvessa-cli> -DDATA=<build folder with bin/elements and examples> -DTESTDATA=<folder>
#         -DWORK=<scratch folder> -P batch_threads_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)
file(WRITE ${WORK}/settings.ini "")
file(WRITE ${WORK}/one_row.csv "wl,int\n300,5\n")
execute_process(COMMAND mkfifo ${WORK}/pipe.csv)
set(files
    ${DATA}/examples/steel_spectrometer_1.txt ${WORK}/one_row.csv ${DATA}/examples/brass.csv ${WORK}/pipe.csv
    ${DATA}/examples/blackmass_spectrometer_2.txt ${WORK}/folder ${DATA}/examples/unmix/sample.csv
    ${WORK}/missing.asc)
foreach(real sif/sifreader_test_sequence.sif asc/sifparser_raman1.asc)
  if(EXISTS ${TESTDATA}/${real})
    list(APPEND files ${TESTDATA}/${real})
  endif()
endforeach()

set(ENV{TSAN_OPTIONS} "halt_on_error=1:exitcode=66:second_deadlock_stack=1")
execute_process(
  COMMAND ${CLI} --settings ${WORK}/settings.ini --line-db ${DATA}/bin/elements --json -j 4 ${files}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 1200)
if(err MATCHES "ThreadSanitizer" OR status EQUAL 66)
  message(FATAL_ERROR "ThreadSanitizer reported (${status}):\n${err}")
endif()
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the batch with refused files ended with ${status}, not 1:\n${err}")
endif()
string(REGEX MATCHALL "\"file\":\"[^\"]*\"" named "${out}")
list(LENGTH named count)
list(LENGTH files expected)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "${count} results for ${expected} files:\n${out}\n${err}")
endif()
list(GET named 3 pipe)
if(NOT pipe MATCHES "pipe.csv" OR NOT out MATCHES "is a pipe, not a file" OR NOT out MATCHES "is a folder, not a file")
  message(FATAL_ERROR "the pipe or the folder was not refused in its place:\n${out}")
endif()
