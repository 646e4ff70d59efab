# The user manual: the pages of manual/ with the pictures the build makes (manual/images of the
# build folder, when made), copied to share/orvessa/manual/ of the build, where the programs in bin/
# find it as installed programs find theirs. The table of file formats is filled in from the
# readers' table of formats, as orvessa-cli formats --html prints it.
file(GLOB_RECURSE ORVESSA_MANUAL_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/manual/*)
add_custom_target(manual ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/manual -DIMAGES=${CMAKE_BINARY_DIR}/manual/images
          -DDEST=${CMAKE_BINARY_DIR}/share/orvessa/manual -DCLI=$<TARGET_FILE:orvessa-cli>
          -P ${PROJECT_SOURCE_DIR}/cmake/copy_manual.cmake
  DEPENDS ${ORVESSA_MANUAL_FILES}
  COMMENT "Copying the user manual into the build"
  VERBATIM)
