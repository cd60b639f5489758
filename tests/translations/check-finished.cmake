# Fails unless lrelease compiles TS_FILE with every text finished.
execute_process(COMMAND ${LRELEASE} ${TS_FILE} -qm ${QM_FILE}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lrelease failed on ${TS_FILE}")
endif()
if(NOT output MATCHES "Generated [0-9]+ translation\\(s\\) \\([0-9]+ finished and 0 unfinished\\)")
  message(FATAL_ERROR "${TS_FILE} has unfinished texts")
endif()
if(output MATCHES "untranslated")
  message(FATAL_ERROR "${TS_FILE} has untranslated texts")
endif()
