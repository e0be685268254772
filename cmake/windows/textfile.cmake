# cmake -DIN=file -DOUT=file [-DGROFF=groff] -P textfile.cmake
#
# Writes IN as a Windows text file OUT: CR LF line ends, which Notepad of
# every Windows version shows as lines.  With GROFF, IN is a manual page,
# rendered as plain text of 80 columns first.
if(GROFF)
  execute_process(COMMAND ${GROFF} -t -man -Tascii -P-c -P-b -P-o -P-u -rLL=80n ${IN}
    OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "groff ${IN}: ${status} ${errors}")
  endif()
  # groff's page header and footer come with blank lines around them.
  string(REGEX REPLACE "^\n+" "" text "${text}")
  string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
else()
  file(READ ${IN} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
