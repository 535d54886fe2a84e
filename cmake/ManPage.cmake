# cmake -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DVERSION=... -DOUT=page.6.gz -P ManPage.cmake
# The man page of PROGRAM made from its --help and --version, gzipped without a time stamp.
# help2man's date is the release's and the version the project's (not the commit), so the
# page is the same at every build of a release.
set(ENV{SOURCE_DATE_EPOCH} 1798200000)
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${HELP2MAN} --no-info --section 6 --name ${NAME} --version-string ${VERSION} ${PROGRAM}
                COMMAND gzip -9nc
                OUTPUT_FILE ${OUT} RESULTS_VARIABLE results)
foreach(r ${results})
  if(NOT r EQUAL 0)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "help2man ${PROGRAM}: ${results}")
  endif()
endforeach()
