# Test: the rendered manual page names the same commands and options as the program's --help.
#   cmake -DPROGRAM=exe -DMAN=page.1 [-DLOCALE=en_US.UTF-8] -P check_man.cmake
# --help in the language the page was written in (help2man.cmake).
if(NOT DEFINED LOCALE)
  set(LOCALE C.UTF-8)
endif()
set(ENV{LC_ALL} ${LOCALE})
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()
# Render as a reader sees it, so that a line roff swallows or mangles shows up as missing.
execute_process(COMMAND groff -man -Tutf8 -K utf-8 -P-c -P-b -P-u -rLL=200n -rHY=0 "${MAN}"
  OUTPUT_VARIABLE man RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff failed on ${MAN} (${rc}): ${err}")
endif()
# Typographic dashes and minus signs count as the ASCII hyphen a user types.
foreach(dash "‐" "−" "–")
  string(REPLACE "${dash}" "-" man "${man}")
endforeach()

# Options: --word and -x; commands: the first word of an indented line under a "Commands:" heading
# ("Команды:" in Russian).
function(names_in text out)
  # ";" separates CMake list items and brackets group them: neither may reach a list.
  string(REGEX REPLACE "[][;]" " " text "${text}")
  # Each separator doubled, so that two options one space apart are both matched.
  string(REGEX REPLACE "([^A-Za-z0-9-])" "\\1\\1" spaced "${text}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*|-[a-zA-Z])([^A-Za-z0-9-]|$)" found "${spaced}")
  set(names "")
  foreach(m IN LISTS found)
    string(REGEX REPLACE "^[^-]" "" m "${m}")
    string(REGEX REPLACE "[^A-Za-z0-9-]$" "" m "${m}")
    list(APPEND names "option ${m}")
  endforeach()
  # The manual indents the whole text, so the commands are found relative to their heading.
  string(REGEX MATCH "\n( *)(Commands|Команды):\n(( +[^\n]*\n)+)" block "\n${text}")
  if(block)
    set(indent "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "\n${indent}  [a-z][a-z0-9-]*" cmds "\n${CMAKE_MATCH_3}")
    foreach(c IN LISTS cmds)
      string(STRIP "${c}" c)
      list(APPEND names "command ${c}")
    endforeach()
  endif()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

names_in("${help}" in_help)
names_in("${man}" in_man)
if(NOT in_help)
  message(FATAL_ERROR "no option found in ${PROGRAM} --help")
endif()
set(missing "${in_help}")
list(REMOVE_ITEM missing ${in_man})
set(extra "${in_man}")
list(REMOVE_ITEM extra ${in_help})
if(missing OR extra)
  message(FATAL_ERROR "${MAN} and ${PROGRAM} --help differ:\n  only in --help: ${missing}\n  only in the manual: ${extra}")
endif()
message(STATUS "${MAN}: ${in_help}")
