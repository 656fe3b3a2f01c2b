# Installation: the programs into bin, their manual pages into man1, the
# examples (knowledge bases, the C consultation runtime, the Pascal host
# program, data and help files) into the data directory; and the Debian
# package made from the same rules.
set(KBTOOLS_PROGRAMS fendlo fendmir fendwyn dbload glimpane kbconsult kbbuild kbdump kbinduce kbcheck kbdiff)
foreach(program ${KBTOOLS_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  # Manual pages are installed compressed, as Debian keeps them
  # (gzip -n: no name or time stamp, so the same page gives the same bytes).
  set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
  if(EXISTS ${page})
    set(packed ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${packed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND gzip -9n -c ${page} > ${packed}
                       DEPENDS ${page} VERBATIM)
    list(APPEND KBTOOLS_PACKED_PAGES ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
# Pages of file formats, in section 5.
foreach(page kbtools-kb.5)
  set(packed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${packed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${packed}
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page} VERBATIM)
  list(APPEND KBTOOLS_PACKED_PAGES ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
endforeach()
add_custom_target(manual_pages_packed ALL DEPENDS ${KBTOOLS_PACKED_PAGES})

set(KBTOOLS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kbtools)
# The build tree has the examples where an installed tree has them, beside
# bin/, so that the README's examples also run with the build's bin/ on the
# PATH.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/share/kbtools)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/examples ${PROJECT_BINARY_DIR}/share/kbtools/examples
     SYMBOLIC)
foreach(example kb runtime pascal dbload help induce)
  if(EXISTS ${PROJECT_SOURCE_DIR}/examples/${example})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/${example}/
            DESTINATION ${KBTOOLS_DATA_DIR}/examples/${example}
            PATTERN "CMakeLists.txt" EXCLUDE
            PATTERN "*_test.*" EXCLUDE)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/docs/kb.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The two files that a Debian package keeps in its doc folder: the licence
# in the machine-readable copyright format (the MIT text, each line indented
# by one blank, an empty line as " .") and the package's changelog, packed.
set(KBTOOLS_DEB_RELEASE 1)
set(KBTOOLS_DEB_VERSION ${PROJECT_VERSION}-${KBTOOLS_DEB_RELEASE})
# The package's maintainer (see cmake/debian/maintainer.cmake): empty means
# DEBFULLNAME and DEBEMAIL as they are when the package is made. A build
# tree configured by an earlier kbtools may hold the fallback name itself,
# which nobody gives: it is taken as empty.
if(KBTOOLS_PACKAGE_MAINTAINER STREQUAL "The kbtools developers")
  unset(KBTOOLS_PACKAGE_MAINTAINER CACHE)
endif()
set(KBTOOLS_PACKAGE_MAINTAINER "" CACHE STRING
    "The Debian package's maintainer, \"Name <address>\" (default: DEBFULLNAME and DEBEMAIL when the package is made)")
set(KBTOOLS_DEB_DATE "Wed, 30 Dec 2026 00:00:00 +0000")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
list(FILTER licence_lines INCLUDE REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" KBTOOLS_COPYRIGHT "${licence_lines}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX REPLACE "\n+$" "" licence_text "${licence_text}")
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
file(APPEND ${PROJECT_BINARY_DIR}/debian/copyright " ${licence_text}\n")
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog names the maintainer, so it is written when it is installed.
install(CODE "
  set(KBTOOLS_SOURCE_DIR [[${PROJECT_SOURCE_DIR}]])
  set(KBTOOLS_BINARY_DIR [[${PROJECT_BINARY_DIR}]])
  set(KBTOOLS_PACKAGE_MAINTAINER [[${KBTOOLS_PACKAGE_MAINTAINER}]])
  set(KBTOOLS_DEB_VERSION [[${KBTOOLS_DEB_VERSION}]])
  set(KBTOOLS_DEB_DATE [[${KBTOOLS_DEB_DATE}]])
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  set(KBTOOLS_DOC_DIR [[${CMAKE_INSTALL_DOCDIR}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/debian/install_changelog.cmake]])")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kbtools)
set(CPACK_PACKAGE_VENDOR "The kbtools developers")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/cpack_options.cmake.in
               ${PROJECT_BINARY_DIR}/debian/cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/cpack_options.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Translators, dBASE converter and help viewer for expert-system knowledge bases")
# CPack indents each line of the description by one blank itself.
set(CPACK_PACKAGE_DESCRIPTION
    "fendlo, fendmir and fendwyn translate knowledge bases (.KBM and .RUL files)\ninto C, Pascal and production rules; dbload converts ASCII data files into\ndBASE files; glimpane shows a labelled paragraph of a help file in a framed\nwindow; kbconsult runs a consultation of a knowledge base straight from its\nfiles. kbdump writes a knowledge base as a readable description, JSON or a\nGraphviz graph; kbbuild builds it back from the description; kbinduce\ninduces one from a table of examples.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KBTOOLS_DEB_RELEASE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package holds the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)

# What a user meets first, checked by the suite: the package's contents, the
# manual pages as groff and man show them, and the README's examples run
# against this build's installed tools.
if(KBTOOLS_TESTS AND NOT KBTOOLS_SANITIZE)
  add_test(NAME debian_package
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(debian_package PROPERTIES RESOURCE_LOCK install_manifest)
endif()
if(KBTOOLS_TESTS)
  # make install and make uninstall; the install rules (cpack's too) write
  # the build tree's one install manifest, so the runs that install take
  # turns.
  add_test(NAME install_uninstall
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-uninstall.sh ${PROJECT_BINARY_DIR})
  add_test(NAME manual_pages COMMAND ${PROJECT_SOURCE_DIR}/docs/man/check.sh ${PROJECT_VERSION})
  add_test(NAME readme_examples
           COMMAND python3 ${PROJECT_SOURCE_DIR}/docs/check_readme.py
                   ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/README.md)
  set_tests_properties(install_uninstall readme_examples PROPERTIES RESOURCE_LOCK install_manifest)
endif()
