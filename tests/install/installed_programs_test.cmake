# Installs the build into a fresh folder and runs the installed command line there, where the line
# files and examples are found under share/ rather than beside the program.
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder to install into> -P installed_programs_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()

foreach(file bin/orvessa-cli bin/orvessa-linedb lib/orvessa/orvessa-cli-help.so share/orvessa/elements/Iron.db
             share/orvessa/elements/atomic-data.bin share/orvessa/examples/plasma/steel_spectrometer_1.txt
             share/orvessa/examples/steel_spectrometer_1.txt share/orvessa/examples/README.md
             share/orvessa/manual/index.html share/orvessa/manual/style.css)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The embedded browser is a module of its own: the application starts without loading Qt WebEngine.
if(HELP_VIEW)
  if(NOT EXISTS "${PREFIX}/lib/orvessa/orvessa-help-view.so")
    message(FATAL_ERROR "not installed: lib/orvessa/orvessa-help-view.so")
  endif()
  execute_process(COMMAND readelf -d "${PREFIX}/bin/orvessa" OUTPUT_VARIABLE needed RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR needed MATCHES "WebEngine")
    message(FATAL_ERROR "the installed application links Qt WebEngine itself (${status}):\n${needed}")
  endif()
endif()

execute_process(COMMAND "${PREFIX}/bin/orvessa-cli" --help RESULT_VARIABLE status OUTPUT_VARIABLE help)
if(NOT status EQUAL 0 OR NOT help MATCHES "--elements")
  message(FATAL_ERROR "orvessa-cli --help from the installed folder failed (${status}):\n${help}")
endif()

# A settings file of its own, so the account's settings play no part.
file(WRITE "${PREFIX}/empty.ini" "")
execute_process(COMMAND "${PREFIX}/bin/orvessa-cli" --settings "${PREFIX}/empty.ini" --aligned
                        "${PREFIX}/share/orvessa/examples/steel_spectrometer_1.txt"
                WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT report MATCHES "Iron \\(Fe\\) +Detected")
  message(FATAL_ERROR "orvessa-cli on the installed example pair failed (${status}):\n${report}\n${errors}")
endif()
# The quantification reads the installed atomic data.
execute_process(COMMAND "${PREFIX}/bin/orvessa-cli" --settings "${PREFIX}/empty.ini" --quantify
                        "${PREFIX}/share/orvessa/examples/plasma/steel_spectrometer_1.txt"
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT report MATCHES "Quantification \\(calibration-free[^\n]*\nFe\t")
  message(FATAL_ERROR "orvessa-cli --quantify on the installed plasma steel failed (${status}):\n${report}\n${errors}")
endif()
execute_process(COMMAND "${PREFIX}/bin/orvessa-cli" --settings "${PREFIX}/empty.ini" --show-settings
                OUTPUT_VARIABLE shown)
if(NOT shown MATCHES "Line files: [^\n]*/share/orvessa/elements/")
  message(FATAL_ERROR "the installed orvessa-cli does not read the installed line files:\n${shown}")
endif()
# The update check comes from the installed help module: a refused connection, not a missing module.
execute_process(COMMAND "${PREFIX}/bin/orvessa-cli" --settings "${PREFIX}/empty.ini" check-update
                        --server http://127.0.0.1:1
                RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES "no answer" OR errors MATCHES "cannot be loaded")
  message(FATAL_ERROR "orvessa-cli check-update from the installed folder failed (${status}):
${shown}
${errors}")
endif()

# The installed Python module, where Debian's python3 looks, finds the installed programs' line files.
if(PYTHON)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PREFIX}/lib/python3/dist-packages
                          "${PYTHON}" -c "import orvessa; r = orvessa.open('${PREFIX}/share/orvessa/examples/brass.csv', settings='${PREFIX}/empty.ini'); print(r.table.set_index('symbol').loc['Cu', 'status'])"
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT shown MATCHES "Detected")
    message(FATAL_ERROR "the installed Python module failed (${status}):\n${shown}\n${errors}")
  endif()
endif()
