# vantor_embed_version_block(target major minor patch build)
#
# Embeds the file version major.minor.patch.build into target as the version block
# that the About box reads (ELF section ".vantor_version"). A part that is empty or
# missing counts as 0, so the call also works with an unquoted, unset
# PROJECT_VERSION_TWEAK; each part must be a whole number from 0 to 65535.
#
# Block layout (little-endian): "VANTORVB", uint32 length of the fixed part (24),
# then signature 0xFEEF04BD, struct version 0x00010000, file version MS and LS,
# product version MS and LS (the same numbers as the file version).

function(_vantor_version_block_le32 out_var value)
  set(bytes "")
  foreach(shift 0 8 16 24)
    math(EXPR byte "(${value} >> ${shift}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    list(APPEND bytes ${byte})
  endforeach()
  set(${out_var} ${bytes} PARENT_SCOPE)
endfunction()

function(vantor_embed_version_block target)
  # Parts come in as ARGV1..ARGV4; an unquoted empty variable in the call drops
  # the argument entirely, so missing trailing parts are 0.
  set(parts "")
  foreach(index 1 2 3 4)
    set(part "")
    if(index LESS ARGC)
      set(part "${ARGV${index}}")
    endif()
    if(part STREQUAL "")
      set(part 0)
    endif()
    if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
      message(FATAL_ERROR "vantor_embed_version_block(${target}): version part '${part}' "
                          "is not a whole number from 0 to 65535")
    endif()
    math(EXPR part "${part}")   # drops leading zeros
    list(APPEND parts ${part})
  endforeach()
  if(ARGC GREATER 5)
    message(FATAL_ERROR "vantor_embed_version_block(${target}): at most four version parts")
  endif()
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  list(GET parts 3 build)
  math(EXPR version_ms "(${major} << 16) | ${minor}")
  math(EXPR version_ls "(${patch} << 16) | ${build}")

  set(bytes 0x56 0x41 0x4e 0x54 0x4f 0x52 0x56 0x42)   # "VANTORVB"
  foreach(word 24 0xFEEF04BD 0x00010000 ${version_ms} ${version_ls} ${version_ms} ${version_ls})
    _vantor_version_block_le32(word_bytes ${word})
    list(APPEND bytes ${word_bytes})
  endforeach()

  list(JOIN bytes ", " VANTOR_VB_BYTES)
  set(VANTOR_VB_TARGET ${target})
  set(VANTOR_VB_VERSION "${major}.${minor}.${patch}.${build}")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionBlock.cpp.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
endfunction()
