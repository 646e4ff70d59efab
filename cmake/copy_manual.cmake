# cmake -DSOURCE=<manual/> -DIMAGES=<build>/manual/images -DDEST=<build>/share/orvessa/manual -P copy_manual.cmake
file(COPY ${SOURCE}/ DESTINATION ${DEST})
if(IS_DIRECTORY ${IMAGES})
  file(COPY ${IMAGES}/ DESTINATION ${DEST}/images)
endif()
