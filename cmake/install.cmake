# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/orvessa, bin/orvessa-cli, bin/orvessa-linedb
#   lib/orvessa/orvessa-cli-help.so  orvessa-cli's manual and update commands, loaded when they run
#   lib/orvessa/orvessa-help-view.so the help window's embedded browser, loaded when it first opens
#   lib/orvessa/orvessa-report-pdf.so orvessa-cli --report's PDF writer, loaded when a report is asked for
#   lib/orvessa/orvessa-map-png.so   orvessa-cli map --png's picture writer, loaded when pictures are asked for
#   share/orvessa/elements/*.db     the line files, built from the line tables at build time, and
#                                    atomic-data.bin, the plasma model's data
#   share/orvessa/examples/          the example spectra and their description
#   share/orvessa/manual/            the user manual (the pages, and the pictures when the build made them)
#   share/applications/orvessa.desktop, share/icons/hicolor/scalable/apps/orvessa.svg
#   lib/python3/dist-packages/orvessa/ the Python module, where Debian's python3 finds it
include(GNUInstallDirs)

set(ORVESSA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/orvessa)
foreach(program orvessa orvessa-cli orvessa-linedb)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(module orvessa-cli-help orvessa-help-view orvessa-report-pdf orvessa-map-png)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION lib/orvessa)
  endif()
endforeach()

# Without line tables the build has no line files; the package then refuses to be made (below).
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/elements/ DESTINATION ${ORVESSA_DATA_DIR}/elements OPTIONAL
        FILES_MATCHING PATTERN "*.db" PATTERN "atomic-data.bin")
install(DIRECTORY ${CMAKE_BINARY_DIR}/examples/ DESTINATION ${ORVESSA_DATA_DIR}/examples OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md DESTINATION ${ORVESSA_DATA_DIR}/examples)
# Where the Help button and orvessa-cli manual look beside the executable (../share/orvessa/manual).
# The build's copy: its table of formats is filled in, and the pictures are there when it made them.
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/orvessa/manual/ DESTINATION ${ORVESSA_DATA_DIR}/manual)
if(TARGET orvessa)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/orvessa.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/orvessa.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The module finds the programs, line files and settings from its own place: <prefix>/bin.
set(ORVESSA_PYTHON_INSTALL_DIR lib/python3/dist-packages CACHE STRING
    "Folder under the prefix for the Python module (Debian's python3 searches lib/python3/dist-packages of /usr)")
if(TARGET _orvessa)
  install(TARGETS _orvessa LIBRARY DESTINATION ${ORVESSA_PYTHON_INSTALL_DIR}/orvessa)
  install(FILES ${PROJECT_SOURCE_DIR}/src/python/orvessa/__init__.py ${PROJECT_SOURCE_DIR}/src/python/orvessa/batch.py
                ${PROJECT_SOURCE_DIR}/src/python/orvessa/cluster.py ${PROJECT_SOURCE_DIR}/src/python/orvessa/map.py ${PROJECT_SOURCE_DIR}/src/python/orvessa/mapping.py
          DESTINATION ${ORVESSA_PYTHON_INSTALL_DIR}/orvessa)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvessa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvessa")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LIBS spectrum analysis: element identification, black mass")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Orvessa opens laser-induced breakdown spectra (spectrometer pairs, CSV, Andor ASC and SIF\n"
       "files), merges the blue and red spectrometers, removes the continuum, finds the peaks,\n"
       "overlays element spectra, identifies the elements of a sample with a confidence for each and\n"
       "analyses battery black mass. The package holds the desktop application, the command line\n"
       "orvessa-cli, the line-file builder orvessa-linedb, the line files, example spectra, the user\n"
       "manual, and the Python module orvessa with batch analysis on Dask distributed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvessa developers <developers@orvessa.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link come from dpkg-shlibdeps; Qt's platform plugins are loaded at run
# time, so the desktop application names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
if(TARGET _orvessa)
  # The module returns numpy arrays; its tables and the batch use pandas and Dask when asked.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", python3, python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-pandas, python3-distributed")
endif()
set(CPACK_ORVESSA_LINE_FILES ${CMAKE_BINARY_DIR}/bin/elements)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_check.cmake)
include(CPack)
