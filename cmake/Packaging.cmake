# Install rules for the two programs and their desktop integration (launcher, icons, AppStream
# metainfo, manual pages), and the Debian package built from them by CPack.
#
# Included at the end of the top-level CMakeLists.txt, once every target exists. Build the
# package with `cpack` in the build folder (README, "A Debian package").

include(GNUInstallDirs)

set(TALLIX_APP_ID org.example.Tallix)
set(TALLIX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TALLIX_ICON_SIZES 16 22 24 32 48 64 128 256)

# The manual pages carry the project's version; they are installed compressed, as are the
# changelog's, the way Debian keeps its documentation. gzip -n leaves the name and time out, so
# the same sources give the same bytes.
find_program(TALLIX_GZIP gzip REQUIRED)
set(TALLIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tallix)
set(compressed_docs)
function(tallix_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${TALLIX_GZIP} -9 -n -c ${source} > ${target}
    DEPENDS ${source}
    VERBATIM)
endfunction()
foreach(page tallix tallix-cli)
  set(page_file ${PROJECT_BINARY_DIR}/packaging/man/${page}.1)
  configure_file(${TALLIX_PACKAGING_DIR}/man/${page}.1.in ${page_file} @ONLY)
  tallix_gzip(${page_file} ${page_file}.gz)
  list(APPEND compressed_docs ${page_file}.gz)
endforeach()
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
tallix_gzip(${TALLIX_PACKAGING_DIR}/debian/changelog ${changelog_gz})
list(APPEND compressed_docs ${changelog_gz})
add_custom_target(tallix_compressed_docs ALL DEPENDS ${compressed_docs})

install(FILES ${TALLIX_PACKAGING_DIR}/debian/copyright ${changelog_gz}
        DESTINATION ${TALLIX_DOC_DIR})

if(TARGET tallix-cli)
  install(TARGETS tallix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/packaging/man/tallix-cli.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TARGET tallix)
  install(TARGETS tallix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/packaging/man/tallix.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${TALLIX_PACKAGING_DIR}/${TALLIX_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TALLIX_PACKAGING_DIR}/${TALLIX_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size IN LISTS TALLIX_ICON_SIZES)
    install(FILES ${TALLIX_PACKAGING_DIR}/icons/${size}x${size}/tallix.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${TALLIX_PACKAGING_DIR}/icons/tallix.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The Debian package. Its dependencies come from dpkg-shlibdeps over the installed programs;
# the menu, icon and manual caches are refreshed by the triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tallix developers")
set(CPACK_PACKAGE_CONTACT "Tallix developers <tallix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "count how often each character occurs in Russian and English texts")
# Lines of at most 80 characters: the package's control file keeps them as they are.
set(CPACK_PACKAGE_DESCRIPTION
    "Tallix counts how often each character occurs in plain-text files written
in Russian and English, in code page 1251, code page 866 or UTF-8: one file,
or every file of a folder. For each of 33 Russian letters, 26 English letters
and 43 signs and digits it shows the count and the share of all counted
characters and, over a folder, the highest share reached in one file. The
statistics can be saved as a plain-text report.

This package holds the desktop program tallix and the command-line program
tallix-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tallix developers <tallix@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tallix.example.org)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Metric-compatible stand-ins for the fonts of the window's layout; Qt's own dialogs in the
# user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_SOURCE_GENERATOR TXZ)
# CPack reads these patterns once more as CMake strings, so no backslash may stand in them.
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/[.]git/" "^${PROJECT_SOURCE_DIR}/build[^/]*/")

include(CPack)
