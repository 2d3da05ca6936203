# What `cmake --install` puts where (GNU folders under the prefix): the two programs in bin/, the template and
# the pixel fonts in share/shuxia/ (where the programs look for them from bin/), the page in share/shuxia/web/ when one was built, and
# the desktop's files: the launcher, the icons, the AppStream metadata, the man pages, the bash completion and the
# package's copyright and change log.

find_program(SHUXIA_GZIP NAMES gzip REQUIRED)

install(TARGETS shuxia-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ydat)
  install(FILES ${SHUXIA_APP_DIR}/y.dat DESTINATION ${CMAKE_INSTALL_DATADIR}/shuxia)
endif()
# The pixel fonts volumes may carry (fonts/CMakeLists.txt makes them), beside y.dat as they are beside the
# programs in a build.
if(TARGET fonts)
  install(FILES ${SHUXIA_FONT_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/shuxia/fonts)
endif()
install(FILES src/cli/shuxia-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME shuxia-cli)

if(TARGET shuxia)
  install(TARGETS shuxia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES src/ui/shuxia.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES src/ui/test.shuxia.Shuxia.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES src/ui/icon/hicolor/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME shuxia.png)
  endforeach()
  install(FILES src/ui/icon/shuxia.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The page (web/), built by the `web` preset into build/web/page; installed when SHUXIA_WEB_PAGE names that
# folder, as scripts/package.sh does. It opens from the installed folder as it is (file://) or from any host.
set(SHUXIA_WEB_PAGE "" CACHE PATH "A built page (build/web/page) to install under share/shuxia/web")
if(SHUXIA_WEB_PAGE)
  install(FILES ${SHUXIA_WEB_PAGE}/index.html ${SHUXIA_WEB_PAGE}/page.css ${SHUXIA_WEB_PAGE}/page.js
                ${SHUXIA_WEB_PAGE}/shuxia-worker.js
          DESTINATION ${CMAKE_INSTALL_DATADIR}/shuxia/web)
  # The conversions' tables, the pixel fonts and the worker that reads EPUB books and web pages, which the page
  # loads when a conversion, a size or such a book is chosen.
  install(DIRECTORY ${SHUXIA_WEB_PAGE}/conversion ${SHUXIA_WEB_PAGE}/fonts ${SHUXIA_WEB_PAGE}/books
          DESTINATION ${CMAKE_INSTALL_DATADIR}/shuxia/web FILES_MATCHING PATTERN "*.js")
endif()

if(SHUXIA_BUILD_MAN)
  include(cmake/man_pages.cmake)
  shuxia_man_page(shuxia-cli ${PROJECT_SOURCE_DIR}/src/cli/shuxia-cli.h2m)
  if(TARGET shuxia)
    shuxia_man_page(shuxia ${PROJECT_SOURCE_DIR}/src/ui/shuxia.h2m)
  endif()
endif()

# Debian wants the change log compressed, reproducibly (no name or time stamp in the gzip header).
set(shuxia_changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${shuxia_changelog}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/dist/changelog ${PROJECT_BINARY_DIR}/doc/changelog
  COMMAND ${SHUXIA_GZIP} -9nf ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS dist/changelog
  VERBATIM)
add_custom_target(shuxia_changelog ALL DEPENDS ${shuxia_changelog})
install(FILES dist/copyright ${shuxia_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
