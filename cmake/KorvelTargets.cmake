# The headers nearly every file includes, precompiled once per target.
set(KORVEL_PCH <string> <vector> <QString>)
set(KORVEL_PCH_WIDGETS ${KORVEL_PCH}
  <QWidget> <QMainWindow> <QDialog> <QLabel> <QLineEdit> <QCheckBox> <QPushButton> <QComboBox>
  <QListWidget> <QAction> <QMenu> <QPainter>)

# test.sh builds with CMAKE_UNITY_BUILD, which compiles a dozen sources as one and so cuts the
# build on two cores by about a third. Names in an anonymous namespace must therefore differ between
# the sources of one target: rename a clashing name rather than list its source here, where it would
# be compiled alone.
set(KORVEL_UNITY_SKIP)

function(korvel_skip_unity)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
    if(rel IN_LIST KORVEL_UNITY_SKIP)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# korvel_library(<target> [WIDGETS] SOURCES_DIRS <dir>... [EXCLUDE <file>...] LIBS <lib>...)
# Collects the .cpp/.h/.ui files of the given folders (not recursive), but those EXCLUDE names (paths
# from the top of the project), into one library: static, or shared with KORVEL_SHARED_LIBS.
function(korvel_library target)
  cmake_parse_arguments(K "WIDGETS" "" "DIRS;EXCLUDE;LIBS" ${ARGN})
  set(files)
  foreach(dir IN LISTS K_DIRS)
    if(NOT IS_ABSOLUTE ${dir})
      set(dir ${PROJECT_SOURCE_DIR}/${dir})
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    list(APPEND files ${found})
  endforeach()
  foreach(excluded IN LISTS K_EXCLUDE)
    list(REMOVE_ITEM files ${PROJECT_SOURCE_DIR}/${excluded})
  endforeach()
  set(cpps ${files})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    korvel_skip_unity(${cpps})
    if(KORVEL_SHARED_LIBS)
      add_library(${target} SHARED ${files})
    else()
      add_library(${target} STATIC ${files})
    endif()
    set(scope PUBLIC)
    if(K_WIDGETS)
      target_precompile_headers(${target} PRIVATE ${KORVEL_PCH_WIDGETS})
    else()
      target_precompile_headers(${target} PRIVATE ${KORVEL_PCH})
    endif()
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

# korvel_tests(<name> [WIDGETS] SOURCES <file>...): one GoogleTest executable test_<name> (built on
# the window libraries only with WIDGETS), with one CTest entry per test suite in it, named
# <name>.<suite>. The suites are read from the TEST/TEST_F lines of the sources; each entry is
# labelled with the folder of its source under tests/ (and "widgets" for a ui/ subfolder). One more
# entry per executable runs whatever suite the reading missed, so no test is ever left out.
function(korvel_tests name)
  cmake_parse_arguments(K "WIDGETS" "" "SOURCES" ${ARGN})
  set(target test_${name})
  set(main korvel_testmain)
  if(K_WIDGETS)
    set(main korvel_testmain_widgets)
  endif()
  korvel_skip_unity(${K_SOURCES})
  add_executable(${target} ${K_SOURCES})
  target_link_libraries(${target} PRIVATE ${main})
  # Each test process loads only the shared libraries its tests use (GDAL alone brings a hundred).
  target_link_options(${target} PRIVATE LINKER:--as-needed)
  target_precompile_headers(${target} REUSE_FROM ${main})

  set(suites)
  foreach(source IN LISTS K_SOURCES)
    # A suite added to an existing file gets its entry at the next build.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${source})
    string(REGEX MATCH "^[^/]+" folder "${rel}")
    set(labels ${folder})
    if(rel MATCHES "/ui/")
      list(APPEND labels widgets)
    endif()
    file(STRINGS ${source} lines REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?[ \t]*\\(")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*(TYPED_)?TEST(_F|_P)?[ \t]*\\([ \t]*([A-Za-z0-9_]+)")
        set(suite ${CMAKE_MATCH_3})
        list(APPEND suites ${suite})
        list(APPEND labels_${suite} ${labels})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)

  set(environment "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96;QT_LOGGING_RULES=qt.qpa.*=false")
  set(known "")
  foreach(suite IN LISTS suites)
    list(REMOVE_DUPLICATES labels_${suite})
    add_test(NAME ${name}.${suite} COMMAND ${target} --gtest_filter=${suite}.*:*/${suite}.*)
    # A suite that runs no test was misread: fail rather than pass quietly.
    set_tests_properties(${name}.${suite} PROPERTIES
      LABELS "${labels_${suite}}" ENVIRONMENT "${environment}" SKIP_RETURN_CODE 77
      FAIL_REGULAR_EXPRESSION "Running 0 tests")
    string(APPEND known ":${suite}.*:*/${suite}.*")
  endforeach()
  string(REGEX REPLACE "^:" "" known "${known}")
  add_test(NAME ${name}.OtherSuites COMMAND ${target} --gtest_filter=-${known})
  set_tests_properties(${name}.OtherSuites PROPERTIES
    LABELS ${name} ENVIRONMENT "${environment}" SKIP_RETURN_CODE 77)
endfunction()

# In a unity build a source that leaves out an include still compiles when a neighbour in its batch
# has it, and a plain build then stops at it. So each source of a target built in batches can also be
# compiled on its own, for its syntax alone, into an empty object (<target>_alone; not part of the
# default build: checking every source costs as much as a second build, so scripts/compile-changed.sh
# checks the changed ones). Each header of the target gets a check of its own too, a source that only
# includes it (build/alone-headers/<header>.cpp): a header that compiles so includes what it uses, and
# its includers need no check when it changes. Called at the end of each folder's CMakeLists.txt, for
# the targets made there.
function(korvel_compile_alone)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT type MATCHES "^(STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR NOT unity)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(alone)
    set(headers)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
      if(source MATCHES "\\.cpp$")
        get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
        if(NOT skip)
          list(APPEND alone ${source})
        endif()
      elseif(source MATCHES "\\.h$")
        list(APPEND headers ${source})
      endif()
    endforeach()
    list(LENGTH alone count)
    if(count LESS 2)
      continue()
    endif()
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
      if(rel MATCHES "^\\.\\.")
        continue()
      endif()
      set(generated ${CMAKE_BINARY_DIR}/alone-headers/${rel}.cpp)
      # Written only when its text changes, so that a new configure does not compile it again.
      file(GENERATE OUTPUT ${generated} CONTENT "#include \"${rel}\"\n")
      list(APPEND alone ${generated})
    endforeach()
    set(check ${target}_alone)
    add_library(${check} OBJECT EXCLUDE_FROM_ALL ${alone})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES LINK_LIBRARIES
        CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN)
      get_target_property(value ${target} ${property})
      if(value)
        set_property(TARGET ${check} PROPERTY ${property} "${value}")
      endif()
    endforeach()
    # The precompiled header of the target serves, so its flags must be the target's.
    if(type MATCHES "^(MODULE|SHARED)_LIBRARY$")
      set_property(TARGET ${check} PROPERTY POSITION_INDEPENDENT_CODE ON)
      # CMake defines <target>_EXPORTS in a shared library's sources; the header must see the same.
      get_target_property(symbol ${target} DEFINE_SYMBOL)
      if(NOT symbol)
        set(symbol ${target}_EXPORTS)
      endif()
      set_property(TARGET ${check} APPEND PROPERTY COMPILE_DEFINITIONS ${symbol})
    endif()
    get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(pch ${target} PRECOMPILE_HEADERS)
    if(reuse)
      set_property(TARGET ${check} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${reuse})
    elseif(pch)
      set_property(TARGET ${check} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${target})
    endif()
    # Without ccache the launcher of the build is empty, and must not become an empty argument.
    set(launcher ${PROJECT_SOURCE_DIR}/scripts/compile-alone.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
    set_target_properties(${check} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
      CXX_COMPILER_LAUNCHER "${launcher}")
    # The forms' headers that uic makes for the target.
    add_dependencies(${check} ${target})
  endforeach()
endfunction()
