# cmake -DSOURCE=<manual/> -DIMAGES=<build>/manual/images -DDEST=<build>/share/orvessa/manual
#       -DCLI=<orvessa-cli> -P copy_manual.cmake
file(COPY ${SOURCE}/ DESTINATION ${DEST})
if(IS_DIRECTORY ${IMAGES})
  file(COPY ${IMAGES}/ DESTINATION ${DEST}/images)
endif()

# The rows of the formats' table go between the two markers of files.html.
execute_process(COMMAND ${CLI} formats --html OUTPUT_VARIABLE rows RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR rows STREQUAL "")
  message(FATAL_ERROR "orvessa-cli formats --html failed (${status})")
endif()
file(READ ${DEST}/files.html page)
string(FIND "${page}" "<!-- formats -->" start)
string(FIND "${page}" "<!-- /formats -->" stop)
if(start EQUAL -1 OR stop EQUAL -1)
  message(FATAL_ERROR "files.html has no <!-- formats --> ... <!-- /formats --> markers")
endif()
string(SUBSTRING "${page}" 0 ${start} head)
string(SUBSTRING "${page}" ${stop} -1 tail)
file(WRITE ${DEST}/files.html "${head}<!-- formats -->\n${rows}${tail}")
