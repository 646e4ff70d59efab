# Writes the golden dump of this build and compares it with the one in the repository.
#   cmake -DGOLDEN=<orvessa-golden> -DBIN=<bin folder> -DEXAMPLES=<folder> -DTESTDATA=<folder>
#         -DWORK=<scratch folder> -DEXPECTED=<dump.jsonl> -P golden_test.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${GOLDEN} write --line-db ${BIN}/elements --examples ${EXAMPLES} --testdata ${TESTDATA}
          --work ${WORK} --out ${WORK}/dump.jsonl
  RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "orvessa-golden write failed (${written})")
endif()
execute_process(COMMAND ${GOLDEN} compare ${EXPECTED} ${WORK}/dump.jsonl RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "The results differ from the golden dump; scripts/golden.sh update takes them over "
                      "once every difference is explained")
endif()
