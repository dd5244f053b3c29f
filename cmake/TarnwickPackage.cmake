# Installing the program (cmake --install) and its Debian package (cpack -G DEB): the
# program, the demo's stand-in programs, its icon and desktop entry, and its man page.
include(GNUInstallDirs)

install(TARGETS Tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The stand-ins for the suite's backup program and installation checker, which the demo suite
# installs from beside the program.
if(TARGET Brevalt AND TARGET Kelmoor)
  install(TARGETS Brevalt Kelmoor RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tarnwick)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/Tarnwick.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME tarnwick.png)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarnwick.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Man pages are installed compressed, as Debian keeps them.
set(tarnwick_man ${PROJECT_BINARY_DIR}/packaging/Tarnwick.1.gz)
add_custom_command(OUTPUT ${tarnwick_man}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/Tarnwick.1 > ${tarnwick_man}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/Tarnwick.1
  COMMENT "Compressing the man page")
add_custom_target(tarnwick_man ALL DEPENDS ${tarnwick_man})
install(FILES ${tarnwick_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "Vexholm Software Ltd")
set(CPACK_PACKAGE_CONTACT "Vexholm Software Ltd <support@vexholm.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Applies the built-in update to the Vexholm Taxation databases, safely")
set(CPACK_PACKAGE_DESCRIPTION
    "Checks that it runs on the suite's server, that the data is of a supported version and that nobody uses the suite, insists on a backup, then runs its built-in T-SQL update and the repairs it asks for, and reports every step in its window and its log. Runs without a display from an answers file, and previews what it would do without changing anything.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries it links are found by dpkg-shlibdeps; the SQL Server driver is loaded by
# unixODBC at run time and registered with odbcinst, so those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tdsodbc, odbcinst")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
