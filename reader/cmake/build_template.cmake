# Builds the reader template from source: the compile-only API, the reader classes (kept in WORK/classes
# for the tests and the runtime suite's probe), the same classes shrunk and renamed by ProGuard, then y.dat.
# Run as: cmake -DECJ=... -DJAVA=... -DPROGUARD=<proguard.jar> -DZOPFLI=... -DTOOLS=<dir of Pack.class>
#               -DSRC=<reader dir> -DWORK=<scratch dir> -DOUT=<y.dat> -P build_template.cmake
# Every run starts from empty scratch directories, so a deleted source never leaves a stale class behind.

foreach(var ECJ JAVA PROGUARD ZOPFLI TOOLS SRC WORK OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_template.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}/api" "${WORK}/classes" "${WORK}/shrunk")
file(MAKE_DIRECTORY "${WORK}/api" "${WORK}/classes")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${out}\nfailed: ${ARGN}")
  endif()
endfunction()

# The API classes are the whole boot class path, java.lang.Object included.
file(GLOB_RECURSE api_sources "${SRC}/api/*.java")
list(SORT api_sources)
run("${ECJ}" -source 1.3 -target 1.3 -encoding UTF-8 -nowarn
    -bootclasspath "${WORK}/api" -d "${WORK}/api" ${api_sources})

# 45.3 class files with StackMap attributes: the preverified form the phones load.
file(GLOB reader_sources "${SRC}/src/*.java")
list(SORT reader_sources)
run("${ECJ}" -source 1.3 -target cldc1.1 -encoding UTF-8 -g:none
    -bootclasspath "${WORK}/api" -d "${WORK}/classes" ${reader_sources})

# ProGuard then redoes the StackMap attributes of what it changed; the checks run on its output.
run("${JAVA}" -jar "${PROGUARD}" -injars "${WORK}/classes" -outjars "${WORK}/shrunk" -libraryjars "${WORK}/api"
    -include "${SRC}/proguard.pro")

run("${JAVA}" -cp "${TOOLS}" Pack "${OUT}" "${SRC}/template.mf" "${WORK}/shrunk" "${ZOPFLI}")

# Used by the reproducibility test: a second build from scratch must give the same bytes.
if(DEFINED EXPECT_SAME_AS)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${EXPECT_SAME_AS}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a second build gave different bytes: ${OUT} differs from ${EXPECT_SAME_AS}")
  endif()
  message("same bytes as ${EXPECT_SAME_AS}")
endif()
