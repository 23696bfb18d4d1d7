# Turns a list of files into a C++ source that holds their bytes, so that the
# library carries them and nothing has to be found at run time.
# Script mode: cmake -DOUTPUT=<file.cpp> -DSYMBOL=<name> -DINPUTS=<a;b;...> -P EmbedFiles.cmake
# The source defines `const EmbeddedFile SYMBOL[]` and `const size_t SYMBOL_count`,
# each entry the file's name (without folder), its bytes and their count.

if(NOT OUTPUT OR NOT SYMBOL)
  message(FATAL_ERROR "EmbedFiles.cmake needs OUTPUT and SYMBOL")
endif()

set(body "")
set(entries "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Hex bytes rather than a string literal: any content, quotes and
  # backslashes included, comes through unchanged.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char data${index}[] = {${bytes}0x00};\n")
  string(APPEND entries "    {\"${name}\", data${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from ${index} files; do not edit.\n#include <cstddef>\n\n#include \"strings/EmbeddedFile.h\"\n\n// Declared extern first: a const object at namespace scope is otherwise local to this file.\nextern const EmbeddedFile ${SYMBOL}[];\nextern const size_t ${SYMBOL}_count;\n\nnamespace {\n${body}}  // namespace\n\nconst EmbeddedFile ${SYMBOL}[] = {\n${entries}};\nconst size_t ${SYMBOL}_count = ${index};\n")

# Rewrite only on change, so that an unchanged table does not rebuild the library.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
