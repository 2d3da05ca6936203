# Wraps the text file IN into the script OUT, which hands it to the page as the file PATH (relative to the page's
# folder) with the files it needs (NEEDS, separated by commas): shuxiaPageFile(PATH, TEXT, [NEEDS...]).
file(READ ${IN} text)
# A JavaScript string literal: backslashes, quotes and line ends escaped; everything else stands as it is (U+2028
# and U+2029 may stand in a string literal).
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\r" "\\r" text "${text}")
string(REPLACE "\n" "\\n" text "${text}")
set(needs)
if(NEEDS)
  string(REPLACE "," "\", \"" needs "\"${NEEDS}\"")
endif()
file(WRITE ${OUT} "// ${PATH} for the page, made at build time; do not edit.\n"
     "shuxiaPageFile(\"${PATH}\", \"${text}\", [${needs}]);\n")
