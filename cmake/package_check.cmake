# Read by cpack before it packs: a package without line files could identify nothing.
file(GLOB line_files "${CPACK_ORVESSA_LINE_FILES}/*.db")
if(NOT line_files)
  message(FATAL_ERROR "No line files in ${CPACK_ORVESSA_LINE_FILES}: build them from the line tables first "
                      "(the linefiles target), then make the package.")
endif()
