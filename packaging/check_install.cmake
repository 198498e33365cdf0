# Test: qvvantor finds its help pages where it runs from, in the build tree and once installed,
# the English ones (help/en) with them.
#   cmake -DBUILD_DIR=dir -DPROGRAM=qvvantor-in-build -DPREFIX=scratch -P check_install.cmake
function(check_help exe expected)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${exe}" --virtual --check-install
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE err
    RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT found STREQUAL expected)
    message(FATAL_ERROR "${exe} --check-install: status ${rc}, printed '${found}', expected '${expected}'\n${err}")
  endif()
  if(NOT EXISTS "${expected}/en/index.html")
    message(FATAL_ERROR "the English help pages are missing in ${expected}/en")
  endif()
endfunction()

get_filename_component(build_exe_dir "${PROGRAM}" DIRECTORY)
check_help("${PROGRAM}" "${build_exe_dir}/help")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
# The installed copy must not see the build tree's pages: they are in another folder entirely.
check_help("${PREFIX}/bin/qvvantor" "${PREFIX}/share/qvvantor/help")
file(REMOVE_RECURSE "${PREFIX}")
