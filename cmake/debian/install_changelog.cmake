# Run by the install (make install, and cpack's own): writes the package's
# changelog with the maintainer of the moment and installs it packed
# (gzip -n: no name or time stamp, so the same text gives the same bytes).
# Set by the caller: KBTOOLS_SOURCE_DIR, KBTOOLS_BINARY_DIR,
# KBTOOLS_PACKAGE_MAINTAINER, KBTOOLS_DEB_VERSION, KBTOOLS_DEB_DATE,
# PROJECT_VERSION and KBTOOLS_DOC_DIR (relative to the prefix).
include(${KBTOOLS_SOURCE_DIR}/cmake/debian/maintainer.cmake)
kbtools_deb_maintainer("${KBTOOLS_PACKAGE_MAINTAINER}" KBTOOLS_DEB_MAINTAINER)
set(text ${KBTOOLS_BINARY_DIR}/debian/changelog.Debian)
configure_file(${KBTOOLS_SOURCE_DIR}/cmake/debian/changelog.Debian.in ${text} @ONLY)
execute_process(COMMAND gzip -9n -c ${text} OUTPUT_FILE ${text}.gz RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not pack ${text}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KBTOOLS_DOC_DIR}" TYPE FILE FILES ${text}.gz)
