# Wraps the file IN into the script OUT, which hands it to the page as the file PATH (relative to the page's
# folder) with the files it needs (NEEDS, separated by commas): shuxiaPageFile(PATH, TEXT, [NEEDS...]). A text
# file stands as it is; with BASE64 on, a file of bytes stands in base64: shuxiaPageFile(PATH, BASE64, [], true).
if(BASE64)
  # coreutils' base64, in one line: CMake has no encoder of its own, and a font is megabytes.
  execute_process(COMMAND base64 -w 0 ${IN} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "base64 could not read ${IN}")
  endif()
  string(STRIP "${text}" text)
  set(encoded ", true")
else()
  file(READ ${IN} text)
  # A JavaScript string literal: backslashes, quotes and line ends escaped; everything else stands as it is (U+2028
  # and U+2029 may stand in a string literal).
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(encoded "")
endif()
set(needs)
if(NEEDS)
  string(REPLACE "," "\", \"" needs "\"${NEEDS}\"")
endif()
file(WRITE ${OUT} "// ${PATH} for the page, made at build time; do not edit.\n"
     "shuxiaPageFile(\"${PATH}\", \"${text}\", [${needs}]${encoded});\n")
