# The man pages, made at build time by help2man from each program's own --help and --version, so that they say
# what the programs do. Each page takes its name line and extra sections from a .h2m file beside the program.

find_program(SHUXIA_HELP2MAN NAMES help2man)
if(NOT SHUXIA_HELP2MAN)
  message(FATAL_ERROR
    "help2man not found: the man pages are made from the programs' --help (apt-get install help2man), "
    "or configure with -DSHUXIA_BUILD_MAN=OFF")
endif()

set(SHUXIA_MAN_DIR ${PROJECT_BINARY_DIR}/man)

# Makes man/<program>.1.gz from `program` (a target) and `include_file`, and installs it in section 1.
function(shuxia_man_page program include_file)
  set(page ${SHUXIA_MAN_DIR}/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SHUXIA_MAN_DIR}
    # The help is bilingual UTF-8: help2man must read and write it as such. Leak checks of a sanitizer build
    # have no business here.
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0
            ${SHUXIA_HELP2MAN} --locale=C.UTF-8 --no-info --section=1 --include=${include_file}
            "--version-string=${program} ${PROJECT_VERSION}" --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${SHUXIA_GZIP} -9nf ${page}
    DEPENDS ${program} ${include_file}
    COMMENT "Making the man page ${program}(1)"
    VERBATIM)
  add_custom_target(${program}_man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
