# Fails when one of FILES (test executables of the libraries without windows) needs a Qt Widgets,
# Qt PrintSupport or chart library at run time.
foreach(file IN LISTS FILES)
  execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "readelf could not read ${file}")
  endif()
  string(REGEX MATCHALL "\\[lib(Qt6Widgets|Qt6PrintSupport|qcustomplot)[^]]*\\]" found "${dynamic}")
  if(found)
    message(FATAL_ERROR "${file} needs ${found}")
  endif()
  message(STATUS "${file}: no widget library")
endforeach()
