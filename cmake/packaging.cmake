# make install and make package: the three programs, their manual pages,
# README and LICENSE; never the tests, the benchmarks or screen_demo.

# Debian names a package's documentation after the package, and its names
# allow no underscore.
set(CORVANE_PACKAGE_NAME corvane-mail)
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/${CORVANE_PACKAGE_NAME} CACHE PATH
    "Documentation directory (README, LICENSE)" FORCE)
endif()
include(GNUInstallDirs)

install(TARGETS booklift sysbook chordix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/man/booklift.1
  ${PROJECT_SOURCE_DIR}/man/sysbook.1
  ${PROJECT_SOURCE_DIR}/man/chordix.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Only in the Debian package (cpack sets CORVANE_DEBIAN_PACKAGE while it
# stages the files): the manual pages gzipped, and the licence as the
# package's copyright file, as Debian's policy has them.
set(debian_only [[
  if(CORVANE_DEBIAN_PACKAGE)
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    foreach(page booklift.1 sysbook.1 chordix.1)
      set(page_file "${root}/@CMAKE_INSTALL_MANDIR@/man1/${page}")
      execute_process(COMMAND gzip -9nf "${page_file}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${page_file} failed")
      endif()
    endforeach()
    file(COPY_FILE "${root}/@CMAKE_INSTALL_DOCDIR@/LICENSE" "${root}/@CMAKE_INSTALL_DOCDIR@/copyright")
  endif()
]])
string(CONFIGURE "${debian_only}" debian_only @ONLY)
install(CODE "${debian_only}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CORVANE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The Corvane Mail edition developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Corvane Mail's address book converter and editor and keyboard layout editor")
set(CPACK_PACKAGE_DESCRIPTION
  "booklift converts an address book of the older layout into the current one;
sysbook edits one address book (.QAD) and chordix edits keyboard layouts (.QLY),
both full-screen on a Linux terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_CUSTOM_INSTALL_VARIABLES CORVANE_DEBIAN_PACKAGE=ON)
set(CORVANE_PACKAGE_MAINTAINER
  "The Corvane Mail edition developers <maintainers@corvane-mail.invalid>"
  CACHE STRING "The Debian package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The run-time libraries (libtinfo, libstdc++, libc) from the binaries
# themselves, by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
