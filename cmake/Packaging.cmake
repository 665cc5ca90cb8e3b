# The Debian package: `cpack -G DEB` in the build folder makes vexaplot_VERSION-1_ARCH.deb from
# what `cmake --install` puts under /usr. Its dependencies are read from the shared libraries the
# programs link (dpkg-shlibdeps); the desktop database, the icon cache and the file-type database
# are brought up to date by the triggers of the packages that own them.
set(CPACK_PACKAGE_NAME vexaplot)
set(CPACK_PACKAGE_VENDOR Quorvant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plotter for the columns of CSV data files")
set(CPACK_PACKAGE_CONTACT "Vexaplot maintainers <maintainers@users.noreply.c-seed-b0e8e868.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of each version: "0.1.0-1". A version with a Debian revision is what
# makes the changelog below changelog.Debian.gz, as Debian names it for such packages.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolbar and window icons are SVG files, drawn by Qt's SVG plugins, which none of the linked
# libraries brings along.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= 6.4.0)")
# Icons and the file type need the theme that holds them and the database that knows them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
# The summary above is the first line; CPack indents these lines as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vexaplot opens CSV data files (logger exports, measurements, time stamps)
and plots their columns: XY plots and histograms on graph pages, several
Y axes, date-time axes, zoom and pan, cursors with readouts, and workspace
files (.gph) that bring the whole layout back.

vexaplot-csv shows on the command line how a file is read.")

# /usr/share/doc/vexaplot: the copyright file (machine-readable, DEP-5) and the Debian changelog
# with one entry for this version, compressed as Debian's policy asks. The entry's date is the
# time of configuring, or SOURCE_DATE_EPOCH when that is set (a reproducible package).
set(DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
string(TIMESTAMP DEBIAN_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${changelog} @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${GZIP} -9 -n -c ${changelog} > ${changelog}.gz
  DEPENDS ${changelog}
  COMMENT "Compressing the Debian changelog")
add_custom_target(vexaplot_package_files ALL DEPENDS ${changelog}.gz)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/vexaplot)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}.gz DESTINATION ${docdir})
# vexaplot-csv is linked statically on purpose (it starts three times faster, see app/csv).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vexaplot)

include(CPack)
