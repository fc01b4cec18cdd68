# The Debian package: `cpack -G DEB` in the build folder. Its dependencies are the
# libraries the installed programs link (found by dpkg-shlibdeps) and the fonts the
# platform draws every text with.

set(CPACK_PACKAGE_NAME quillion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kuribox")
set(CPACK_PACKAGE_CONTACT "Kuribox developers <kuribox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "note application with a pocket-money book")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillion keeps a pocket-money book: for one month at a time you record, per day, "
    "an amount and a short memo under sixteen renamable items, and see the day totals, the item "
    "totals and a grand total. Every month is a Shift-JIS text file of its own.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's own libraries lie in the package; dpkg-shlibdeps looks through them
# to the system libraries they link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
# Liberation Sans for Arial, IPA (P) Gothic for the Japanese faces.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-liberation2 | fonts-liberation")

include(CPack)
