# Fails when lupdate finds a text in SOURCES that TS_FILE does not hold yet, or
# one it holds that is no longer used. Works on a copy; TS_FILE stays as it is.
get_filename_component(folder ${COPY} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
configure_file(${TS_FILE} ${COPY} COPYONLY)
# The option table's texts are in the Qt-free core, marked TRANSLATABLE.
execute_process(COMMAND ${LUPDATE} ${SOURCES} -tr-function-alias QT_TRANSLATE_NOOP+=TRANSLATABLE -extensions cpp,h -locations relative -no-obsolete -ts ${COPY}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed")
endif()
if(NOT output MATCHES "Found [0-9]+ source text\\(s\\) \\(0 new and [0-9]+ already existing\\)")
  message(FATAL_ERROR "${TS_FILE} misses texts of the user interface: run tools/update-translations.sh")
endif()
if(output MATCHES "obsolete")
  message(FATAL_ERROR "${TS_FILE} holds texts no longer used: run tools/update-translations.sh")
endif()
