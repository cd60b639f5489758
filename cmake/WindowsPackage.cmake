# The Windows release: vantor-batch-<version>-win64.zip with the program, its
# manual as text (from the man page) and the licence, made by the target
# windows_zip (tools/build-windows.sh --package) in the build folder.
find_program(VANTOR_GROFF groff REQUIRED)
find_program(VANTOR_ZIP zip REQUIRED)
set(VANTOR_ZIP_NAME vantor-batch-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}-win64)
set(VANTOR_ZIP_ROOT ${CMAKE_BINARY_DIR}/${VANTOR_ZIP_NAME})
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VANTOR_ZIP_ROOT} ${VANTOR_ZIP_ROOT}.zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOR_ZIP_ROOT}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vantor-batch> ${VANTOR_ZIP_ROOT}/
  COMMAND ${CMAKE_COMMAND} -DGROFF=${VANTOR_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/dist/vantor-batch.1
          -DTEXT=${VANTOR_ZIP_ROOT}/vantor-batch.txt -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE
          -DLICENCE_TEXT=${VANTOR_ZIP_ROOT}/LICENSE.txt -P ${PROJECT_SOURCE_DIR}/cmake/WindowsTexts.cmake
  COMMAND ${VANTOR_ZIP} -q -r -X ${VANTOR_ZIP_NAME}.zip ${VANTOR_ZIP_NAME}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS vantor-batch
  COMMENT "Making ${VANTOR_ZIP_NAME}.zip"
  VERBATIM)
