# cmake -DIN=<file> -DOUT=<header> -DNAME=<identifier> -P RyxEmbedText.cmake
#
# Writes <header> holding the bytes of <file> as a null-terminated char array
# <NAME>, so a program carries the file's text instead of reading it from
# the folder it was built in.
if(NOT IN OR NOT OUT OR NOT NAME)
  message(FATAL_ERROR "RyxEmbedText: IN, OUT and NAME are needed")
endif()
file(READ "${IN}" _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
get_filename_component(_from "${IN}" NAME)
set(_text "// Generated from ${_from} at build time; edit that file instead.\n#pragma once\n\ninline constexpr char ${NAME}[] = {\n  ${_bytes}0x00};\n")
file(WRITE "${OUT}" "${_text}")
