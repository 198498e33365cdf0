# Fails when the sources hold texts the .ts files do not have yet, or the .ts files hold texts the
# sources no longer have: lupdate run on a copy must leave it as it is. Each file is updated with
# the arguments of its catalogue, LUPDATE_ARGS_<catalogue> (qvvantor_en.ts: LUPDATE_ARGS_qvvantor).
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  string(REGEX REPLACE "_[^_]*$" "" catalogue "${name}")
  if(NOT DEFINED LUPDATE_ARGS_${catalogue})
    message(FATAL_ERROR "no LUPDATE_ARGS_${catalogue} for ${ts}")
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/lupdate-check-${name})
  configure_file(${ts} ${copy} COPYONLY)
  execute_process(COMMAND ${LUPDATE} ${LUPDATE_ARGS_${catalogue}} -ts ${copy}
                  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${out}${err}")
  endif()
  file(READ ${ts} before)
  file(READ ${copy} after)
  file(REMOVE ${copy})
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${ts} is behind the sources (${out}): run the qvvantor_lupdate target "
                        "and translate what it adds")
  endif()
endforeach()
