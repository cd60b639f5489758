# The texts of the Windows zip with Windows line ends: the man page set as plain
# text (no overstriking, no escape sequences), and the licence.
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbou ${PAGE} OUTPUT_VARIABLE manual RESULT_VARIABLE failed)
if(failed OR manual STREQUAL "")
  message(FATAL_ERROR "groff could not set ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" manual "${manual}")
file(WRITE ${TEXT} "${manual}")
file(READ ${LICENCE} licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${LICENCE_TEXT} "${licence}")
