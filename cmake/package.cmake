# The Debian package, made by CPack from the install rules: `cpack -G DEB` in a build folder (scripts/package.sh
# does the whole road). dpkg-shlibdeps finds the libraries the programs link; the rest is named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shuxia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Shuxia developers <dev@shuxia.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make e-books for J2ME phones from Chinese text books")
set(CPACK_PACKAGE_DESCRIPTION
    "Shuxia (书匣) turns a plain-text Chinese book in the GBK encoding into e-book\n"
    "volumes for J2ME phones (CLDC 1.0 / MIDP 1.0): .jar files that hold a small\n"
    "reader program and the book's text, one volume or volumes of a chosen size.\n"
    "\n"
    "The package holds the window program shuxia, the command line shuxia-cli and\n"
    "a web page that does the same in a browser, offline (/usr/share/shuxia/web).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
# All files owned by root, whoever builds.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # shuxia_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://shuxia.test")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window cannot open without a platform plugin, which the Qt libraries only recommend.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's dialogs in the user's language, and a font that shows Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")

include(CPack)
