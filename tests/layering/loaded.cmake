# loaded_libraries(<file> <out>): the names of every shared library that <file> brings in at start,
# its libraries' own included (the project's libraries may be shared), as the loader lists them.
function(loaded_libraries file out)
  execute_process(COMMAND ldd ${file} OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd could not read ${file}: ${errors}")
  endif()
  if(listed MATCHES "not found")
    message(FATAL_ERROR "${file} names a library the loader cannot find:\n${listed}")
  endif()
  string(REGEX MATCHALL "lib[A-Za-z0-9_+.-]*\\.so[0-9.]*" names "${listed}")
  # Every file checked here is built on Qt: a list without it was not read.
  if(NOT names MATCHES "libQt6Core")
    message(FATAL_ERROR "no Qt library among what ${file} loads:\n${listed}")
  endif()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()
