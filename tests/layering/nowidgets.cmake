# Fails when one of FILES (test executables of the libraries without windows) needs a Qt Widgets,
# Qt PrintSupport or chart library at run time, itself or through one of the libraries it loads.
include(${CMAKE_CURRENT_LIST_DIR}/loaded.cmake)
foreach(file IN LISTS FILES)
  loaded_libraries(${file} names)
  list(FILTER names INCLUDE REGEX "^lib(Qt6Widgets|Qt6PrintSupport|qcustomplot)")
  if(names)
    message(FATAL_ERROR "${file} needs ${names}")
  endif()
  message(STATUS "${file}: no widget library")
endforeach()
