# The Debian package's maintainer is whoever makes the package: the project
# has no address of its own. It is read when the package is made (by cpack,
# and by the install that puts the changelog in place), not when the build
# tree is configured, so that DEBEMAIL set after a first build still counts.
# KBTOOLS_PACKAGE_MAINTAINER, when given, wins; else, as Debian's tools do,
# DEBFULLNAME and DEBEMAIL; without an address the package names the
# developers alone (and lintian calls that contact malformed).
function(kbtools_deb_maintainer given out)
  if(NOT "${given}" STREQUAL "")
    set(maintainer "${given}")
  elseif(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
    if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
      set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    else()
      set(maintainer "$ENV{DEBEMAIL}")
    endif()
  else()
    set(maintainer "The kbtools developers")
  endif()
  set(${out} "${maintainer}" PARENT_SCOPE)
endfunction()
