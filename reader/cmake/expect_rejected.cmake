# Compiles one fixture that a phone would refuse and requires ClassCheck to say why.
# cmake -DECJ= -DJAVA= -DTOOLS= -DAPI= -DFIXTURE= -DTARGET= -DWORK= -DEXPECT=<regex> -P expect_rejected.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${ECJ}" -source 1.3 -target ${TARGET} -encoding UTF-8 -nowarn -bootclasspath "${API}" -d "${WORK}"
          "${FIXTURE}"
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fixture does not compile:\n${err}")
endif()
file(GLOB classes "${WORK}/*.class")
execute_process(COMMAND "${JAVA}" -cp "${TOOLS}" ClassCheck ${classes} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message("${out}")
if(rc EQUAL 0 OR NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "ClassCheck did not reject ${FIXTURE} with '${EXPECT}' (exit ${rc})")
endif()
