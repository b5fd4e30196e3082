# make install and make package: the three programs, their manual pages,
# their bash completions, README and LICENSE; never the tests, the
# benchmarks or screen_demo.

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
# One completion file for all three, under each name, as bash-completion
# looks a command's completion up by the command's name.
foreach(program booklift sysbook chordix)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/corvane-mail.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# The package's changelog is the Debian-format one kept here; its newest
# entry must name the project's version.
set(CORVANE_DEBIAN_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian-changelog)
file(STRINGS ${CORVANE_DEBIAN_CHANGELOG} changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${CORVANE_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian-changelog begins with \"${changelog_top}\", "
    "not with an entry for ${CORVANE_PACKAGE_NAME} ${PROJECT_VERSION}")
endif()

# Only in the Debian package (cpack sets CORVANE_DEBIAN_PACKAGE while it
# stages the files), as Debian's policy has them: the programs without the
# compiler's .comment and .note sections (beyond what the strip of
# CPACK_STRIP_FILES takes), the manual pages and the changelog gzipped, and
# the licence as the package's copyright file, not beside it as well.
set(debian_only [[
  if(CORVANE_DEBIAN_PACKAGE)
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(docdir "${root}/@CMAKE_INSTALL_DOCDIR@")
    foreach(program booklift sysbook chordix)
      set(program_file "${root}/@CMAKE_INSTALL_BINDIR@/${program}")
      execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note "${program_file}"
        RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "strip ${program_file} failed")
      endif()
    endforeach()
    file(COPY_FILE "@CORVANE_DEBIAN_CHANGELOG@" "${docdir}/changelog")
    foreach(file "@CMAKE_INSTALL_MANDIR@/man1/booklift.1" "@CMAKE_INSTALL_MANDIR@/man1/sysbook.1"
                 "@CMAKE_INSTALL_MANDIR@/man1/chordix.1" "@CMAKE_INSTALL_DOCDIR@/changelog")
      execute_process(COMMAND gzip -9nf "${root}/${file}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${root}/${file} failed")
      endif()
    endforeach()
    file(RENAME "${docdir}/LICENSE" "${docdir}/copyright")
  endif()
]])
string(CONFIGURE "${debian_only}" debian_only @ONLY)
install(CODE "${debian_only}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CORVANE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The Corvane Mail edition developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Corvane Mail's address book converter and editor and keyboard layout editor")
# Debian's extended description: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "booklift converts an address book of the older layout into the current one
and moves books to and from other mail programs; sysbook edits one address
book (.QAD) and chordix edits keyboard layouts (.QLY), both full-screen on a
Linux terminal.")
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
