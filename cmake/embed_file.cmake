# Writes a C++ source that holds one file's bytes and a function returning them as a string_view.
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DFUNCTION=<name> -P embed_file.cmake
# Bytes rather than a raw string literal: the compiler would turn the tables' CR LF into LF.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "embed_file: ${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes per line keep the generated source readable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n        " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} at build time; do not edit.
#include <string_view>

namespace orvessa {

std::string_view ${FUNCTION}()
{
    static constexpr unsigned char kBytes[${size}] = {
        ${bytes}
    };
    return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};
}

}  // namespace orvessa
")
# Only a changed table touches the source, so an unchanged one does not rebuild the library.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
