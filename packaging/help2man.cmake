# Writes a program's manual page from its --help, so that the two cannot say different things.
# The first line of --help ("Usage: ..." or "Использование: ...") becomes the synopsis; the rest is
# kept line for line, in the layout the program prints.
#   cmake -DPROGRAM=exe -DNAME=name -DSUMMARY=text -DVERSION=x.y [-DSEE_ALSO=text]
#         [-DLOCALE=en_US.UTF-8] -DOUT=file.1 -P help2man.cmake
foreach(var PROGRAM NAME SUMMARY VERSION OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "help2man.cmake: ${var} is not set")
  endif()
endforeach()

# The page is written in the language of LOCALE, by default the source language (Russian for
# qvvantor), whatever the builder's locale.
if(NOT DEFINED LOCALE)
  set(LOCALE C.UTF-8)
endif()
set(ENV{LC_ALL} ${LOCALE})
execute_process(COMMAND "${PROGRAM}" --help
  OUTPUT_VARIABLE help RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc}): ${err}")
endif()

# Text to roff: a backslash is printed by \e, a minus sign by \- (so options can be copied), and a
# line must not start with a control character.
function(to_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(FIND "${help}" "\n" eol)
string(SUBSTRING "${help}" 0 ${eol} usage)
math(EXPR rest_start "${eol} + 1")
string(SUBSTRING "${help}" ${rest_start} -1 body)
string(REGEX REPLACE "^[^:]*: *" "" usage "${usage}")
string(REGEX REPLACE "\n+$" "" body "${body}")
string(REGEX REPLACE "^\n+" "" body "${body}")

to_roff("${usage}" usage)
to_roff("${body}" body)
to_roff("${SUMMARY}" summary)
string(TOUPPER "${NAME}" title)

set(page ".TH ${title} 1 \"\" \"QvVantor ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- ${summary}
.SH SYNOPSIS
.nf
${usage}
.fi
.SH DESCRIPTION
.nf
${body}
.fi
")
if(DEFINED SEE_ALSO AND NOT SEE_ALSO STREQUAL "")
  string(APPEND page ".SH SEE ALSO\n${SEE_ALSO}\n")
endif()
file(WRITE "${OUT}" "${page}")
