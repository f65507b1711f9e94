# Fails when a class has member functions defined both in one of PLAIN (the libraries without windows,
# static or shared) and in one of WIDGETS (the widget libraries): its header then declares, in a
# library that must build and link alone, functions whose bodies only a widget library has.

cmake_minimum_required(VERSION 3.25)

# The classes (or namespaces) that own strong function definitions in the given libraries. Only plain
# qualified names count: the standard library's and Qt's own names, anonymous namespaces and
# templates are left out.
function(owners_of out)
  set(owners)
  foreach(library IN LISTS ARGN)
    execute_process(COMMAND nm -C --defined-only ${library}
      OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "nm could not read ${library}: ${errors}")
    endif()
    string(REGEX MATCHALL "\n[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_:]*::~?[A-Za-z_][A-Za-z0-9_]*\\(" found
      "\n${symbols}")
    foreach(symbol IN LISTS found)
      string(REGEX REPLACE "^\n[0-9a-f]+ T (.*)::~?[A-Za-z_][A-Za-z0-9_]*\\($" "\\1" owner "${symbol}")
      if(NOT owner MATCHES "^(std|__gnu_cxx|Qt[A-Za-z]*)(::|$)" AND NOT owner MATCHES "^Q[A-Z]")
        list(APPEND owners "${owner}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES owners)
  set(${out} ${owners} PARENT_SCOPE)
endfunction()

owners_of(plain ${PLAIN})
owners_of(widget ${WIDGETS})
if(NOT plain OR NOT widget)
  message(FATAL_ERROR "no member functions found in ${PLAIN} or ${WIDGETS}")
endif()
set(split)
foreach(owner IN LISTS widget)
  if(owner IN_LIST plain)
    list(APPEND split "${owner}")
  endif()
endforeach()
if(split)
  list(JOIN split ", " names)
  message(FATAL_ERROR "member functions defined both in a library without windows and in a widget "
                      "library: ${names}")
endif()
list(LENGTH plain plainCount)
list(LENGTH widget widgetCount)
message(STATUS "${plainCount} classes without windows and ${widgetCount} widget classes share no member")
