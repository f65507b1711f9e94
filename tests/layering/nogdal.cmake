# Fails when one of PROGRAMS needs GDAL at start-up, itself or through one of the libraries it loads
# (GDAL's hundred libraries are loaded with the module that uses them, when a MapInfo table or picture
# is first read), or when MODULE does not.
include(${CMAKE_CURRENT_LIST_DIR}/loaded.cmake)
foreach(file IN LISTS PROGRAMS MODULE)
  loaded_libraries(${file} names)
  list(FILTER names INCLUDE REGEX "^libgdal")
  if(file STREQUAL MODULE AND NOT names)
    message(FATAL_ERROR "${file} does not need GDAL: the MapInfo layer is elsewhere")
  elseif(NOT file STREQUAL MODULE AND names)
    message(FATAL_ERROR "${file} needs ${names} at start-up")
  endif()
  message(STATUS "${file}: ${names}")
endforeach()
