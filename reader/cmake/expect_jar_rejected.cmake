# Repacks the classes of y.dat the way a careless archiver would and requires JarCheck to refuse it.
# cmake -DYDAT= -DJAVA= -DTOOLS= -DZIP= -DWORK= -DMODE=extra|descriptor|order|named -DEXPECT=<regex>
#       -P expect_jar_rejected.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/in")
file(ARCHIVE_EXTRACT INPUT "${YDAT}" DESTINATION "${WORK}/in")
file(GLOB classes RELATIVE "${WORK}/in" "${WORK}/in/*.class")
list(SORT classes)
set(jar "${WORK}/bad.jar")
set(out_file "")
if(MODE STREQUAL "extra") # Info-ZIP's default adds timestamp and owner extra fields
  set(args -q "${jar}" META-INF/MANIFEST.MF ${classes})
elseif(MODE STREQUAL "descriptor") # written to a pipe: sizes go into data descriptors
  set(args -q -X - META-INF/MANIFEST.MF ${classes})
  set(out_file COMMAND cat OUTPUT_FILE "${jar}")
elseif(MODE STREQUAL "order")
  set(args -q -X "${jar}" ${classes} META-INF/MANIFEST.MF)
elseif(MODE STREQUAL "named")
  file(WRITE "${WORK}/in/1" "text")
  set(args -q -X "${jar}" META-INF/MANIFEST.MF ${classes} 1)
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
execute_process(COMMAND "${ZIP}" ${args} WORKING_DIRECTORY "${WORK}/in" ${out_file} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zip failed: ${rc}")
endif()
execute_process(COMMAND "${JAVA}" -cp "${TOOLS}" JarCheck "${jar}" 1000000 1000000
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message("${out}")
if(rc EQUAL 0 OR NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "JarCheck did not refuse the ${MODE} jar with '${EXPECT}' (exit ${rc})")
endif()
