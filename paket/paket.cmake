# Everything besides the programs that an installation brings: the man
# pages, the desktop entry and its icon, the documentation with the
# copyright notice and the Debian changelog, and the Debian package built
# from the same install rules (cpack -G DEB, see ./bauen.sh paket).

# Directories created by the install are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(GZIP_PROGRAMM gzip REQUIRED)
# gzip -9n: best compression, no name and no time stamp in the file, so the
# same source gives the same bytes.
function(kostilo_gzip quelle ziel)
  get_filename_component(ordner ${ziel} DIRECTORY)
  add_custom_command(
    OUTPUT ${ziel}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ordner}
    COMMAND ${GZIP_PROGRAMM} -9n -c ${quelle} > ${ziel}
    DEPENDS ${quelle}
    VERBATIM)
endfunction()

# Man pages, as Debian has them: English in man1, German in the "de"
# locale folder (a German locale shows it as "man kostilo"; elsewhere
# "man -L de kostilo").  The pages name the installed folders.
set(KOSTILO_MAN_PROGRAMME ${CMAKE_INSTALL_FULL_LIBEXECDIR}/kostilo)
set(KOSTILO_MAN_DATEN ${CMAKE_INSTALL_FULL_DATADIR}/kostilo)
set(KOSTILO_MAN_DOKU ${CMAKE_INSTALL_FULL_DOCDIR})
set(KOSTILO_MAN_ROFF_DE ${CMAKE_BINARY_DIR}/man/kostilo.1)
set(KOSTILO_MAN_ROFF_EN ${CMAKE_BINARY_DIR}/man/kostilo.en.1)
configure_file(${CMAKE_SOURCE_DIR}/doc/kostilo.1.in ${KOSTILO_MAN_ROFF_DE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/doc/kostilo.en.1.in ${KOSTILO_MAN_ROFF_EN} @ONLY)
set(KOSTILO_MAN_DE ${CMAKE_BINARY_DIR}/share/man/de/man1/kostilo.1.gz)
set(KOSTILO_MAN_EN ${CMAKE_BINARY_DIR}/share/man/man1/kostilo.1.gz)
kostilo_gzip(${KOSTILO_MAN_ROFF_DE} ${KOSTILO_MAN_DE})
kostilo_gzip(${KOSTILO_MAN_ROFF_EN} ${KOSTILO_MAN_EN})
set(KOSTILO_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/share/doc/kostilo/changelog.Debian.gz)
kostilo_gzip(${CMAKE_SOURCE_DIR}/paket/changelog ${KOSTILO_CHANGELOG_GZ})
add_custom_target(begleitdateien ALL
  DEPENDS ${KOSTILO_MAN_DE} ${KOSTILO_MAN_EN} ${KOSTILO_CHANGELOG_GZ})

install(FILES ${KOSTILO_MAN_EN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KOSTILO_MAN_DE} DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
install(FILES ${CMAKE_SOURCE_DIR}/paket/kostilo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/paket/kostilo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/paket/copyright
  ${KOSTILO_CHANGELOG_GZ}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Every install destination, for the folders that ordner_merken.cmake
# records.
set(KOSTILO_INSTALL_ZIELE ${CMAKE_INSTALL_BINDIR} ${KOSTILO_PROGRAMMVERZ} ${KOSTILO_DATENVERZ}
  ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}/de/man1 ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_DOCDIR})
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/install_ziele.cmake
  CONTENT "set(KOSTILO_INSTALL_ZIELE \"@KOSTILO_INSTALL_ZIELE@\")\n" @ONLY)

# ---- the Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kostilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_CONTACT "KOSTILO-Projekt <kostilo@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps; the PDF printer needs the
# font, which no library dependency shows; printing through CUPS needs lp,
# and "man kostilo" needs man (a minimal system has neither).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, man-db")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# strip leaves the compilers' .comment section, which Debian drops too
# (dh_strip): removed from every ELF file before the package is made.
find_program(KOSTILO_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy REQUIRED)
set(CPACK_KOSTILO_OBJCOPY ${KOSTILO_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/paket/kommentare_entfernen.cmake)
file(READ ${CMAKE_SOURCE_DIR}/paket/beschreibung.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/paket)
include(CPack)
