# korvel_library(<target> [WIDGETS] SOURCES_DIRS <dir>... LIBS <lib>...)
# Collects the .cpp/.h/.ui files of the given folders (not recursive) into one static library.
function(korvel_library target)
  cmake_parse_arguments(K "WIDGETS" "" "DIRS;LIBS" ${ARGN})
  set(files)
  foreach(dir IN LISTS K_DIRS)
    if(NOT IS_ABSOLUTE ${dir})
      set(dir ${PROJECT_SOURCE_DIR}/${dir})
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    list(APPEND files ${found})
  endforeach()
  set(cpps ${files})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${target} STATIC ${files})
    set(scope PUBLIC)
    target_precompile_headers(${target} PRIVATE <string> <vector> <QString>)
  else()
    # A folder that has no code yet still gives its target, so that others can link it.
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(K_WIDGETS)
    target_link_libraries(${target} ${scope} Qt6::Widgets Qt6::PrintSupport)
    if(cpps)
      # Pages and panels take their controls from the classes uic makes; their users see them too.
      target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
    endif()
  else()
    target_link_libraries(${target} ${scope} Qt6::Core Qt6::Gui)
  endif()
  target_link_libraries(${target} ${scope} ${K_LIBS})
endfunction()

# korvel_tests(<folder> SOURCES <file>...): one GoogleTest executable for tests/<folder>, labelled <folder>.
function(korvel_tests folder)
  cmake_parse_arguments(K "" "" "SOURCES" ${ARGN})
  set(target test_${folder})
  add_executable(${target} ${K_SOURCES})
  target_link_libraries(${target} PRIVATE korvel_testsupport)
  target_compile_definitions(${target} PRIVATE
    KORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KORVEL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    KORVEL_REALDATA="${PROJECT_SOURCE_DIR}/../shared/realdata")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${folder}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()
