# shuxia_conversion_tables(DIR): exports the OpenCC configurations that Make offers, and the dictionaries they
# use, from the machine's OpenCC (Debian's libopencc-data, and opencc_dict of the `opencc` package) into DIR as
# the tables that src/text/conversion_tables.h reads: NAME.conversion for each configuration and DICT.table for
# each dictionary. Sets SHUXIA_CONVERSION_TABLE_FILES in the caller to the tables' file names. Runs at configure
# time: the tables change only with the machine's OpenCC.

# The configurations of text/convert.cc's ConversionNames(); a test loads each of these from the tables.
set(SHUXIA_CONVERSIONS s2t t2s s2tw tw2s s2twp tw2sp s2hk hk2s t2tw t2hk)

# The dictionaries' names (without .ocd2) of the OpenCC dictionary `dict` (JSON), a group's flattened in order:
# the longest phrase of a group wins and the first dictionary's on a tie, so a group of groups is the same as
# one group of all.
function(_shuxia_dictionary_names dict out)
  string(JSON type GET "${dict}" type)
  if(type STREQUAL "ocd2")
    string(JSON file GET "${dict}" file)
    string(REGEX REPLACE "\\.ocd2$" "" name "${file}")
    set(names ${name})
  elseif(type STREQUAL "group")
    set(names)
    string(JSON count LENGTH "${dict}" dicts)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON member GET "${dict}" dicts ${i})
      _shuxia_dictionary_names("${member}" member_names)
      list(APPEND names ${member_names})
    endforeach()
  else()
    message(FATAL_ERROR "an OpenCC dictionary of type ${type} cannot be exported as a table")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(shuxia_conversion_tables dir)
  # Host programs and data, also when cross-compiling for the page.
  find_path(SHUXIA_OPENCC_DATA s2t.json PATHS /usr/share/opencc NO_CMAKE_FIND_ROOT_PATH
            DOC "OpenCC's configurations and dictionaries (Debian's libopencc-data)")
  find_program(SHUXIA_OPENCC_DICT opencc_dict NO_CMAKE_FIND_ROOT_PATH
               DOC "OpenCC's dictionary tool (Debian's opencc)")
  if(NOT SHUXIA_OPENCC_DATA OR NOT SHUXIA_OPENCC_DICT)
    message(FATAL_ERROR "OpenCC's data and opencc_dict are needed for the conversion tables: "
                        "scripts/install-deps.sh installs them (libopencc-data, opencc)")
  endif()
  file(MAKE_DIRECTORY ${dir})
  set(dictionaries)
  foreach(name ${SHUXIA_CONVERSIONS})
    file(READ ${SHUXIA_OPENCC_DATA}/${name}.json json)
    string(JSON segmentation GET "${json}" segmentation dict)
    _shuxia_dictionary_names("${segmentation}" names)
    list(APPEND dictionaries ${names})
    list(JOIN names " " configuration)
    string(JSON steps LENGTH "${json}" conversion_chain)
    math(EXPR last "${steps} - 1")
    foreach(i RANGE ${last})
      string(JSON step GET "${json}" conversion_chain ${i} dict)
      _shuxia_dictionary_names("${step}" names)
      list(APPEND dictionaries ${names})
      list(JOIN names " " line)
      string(APPEND configuration "\n${line}")
    endforeach()
    file(WRITE ${dir}/${name}.conversion "${configuration}\n")
  endforeach()
  list(REMOVE_DUPLICATES dictionaries)
  set(files)
  foreach(name ${SHUXIA_CONVERSIONS})
    list(APPEND files ${name}.conversion)
  endforeach()
  foreach(dictionary ${dictionaries})
    execute_process(
      COMMAND ${SHUXIA_OPENCC_DICT} -i ${SHUXIA_OPENCC_DATA}/${dictionary}.ocd2 -o ${dir}/${dictionary}.table
              -f ocd2 -t text
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "opencc_dict could not export ${SHUXIA_OPENCC_DATA}/${dictionary}.ocd2 (${result})")
    endif()
    list(APPEND files ${dictionary}.table)
  endforeach()
  set(SHUXIA_CONVERSION_TABLE_FILES ${files} PARENT_SCOPE)
endfunction()
