# ombrel_engine_library(<name> [DEPS <targets>...] [SUBFOLDER <folder>])
# A static library `ombrel_<name>` from every .cpp of the calling folder and its
# subfolders, leaving out forms/ (windows) and qt/ (the Qt platform layer).
# With SUBFOLDER, from that subfolder only; a subfolder or file that makes its
# own library is left out of the folder's (EXCLUDE_SUBFOLDERS, EXCLUDE_FILES).
function(ombrel_engine_library name)
  cmake_parse_arguments(ARG "" "SUBFOLDER" "DEPS;EXCLUDE_SUBFOLDERS;EXCLUDE_FILES" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_SUBFOLDER)
    set(root ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SUBFOLDER})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(forms|qt)/")
  foreach(sub ${ARG_EXCLUDE_SUBFOLDERS})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  foreach(file ${ARG_EXCLUDE_FILES})
    list(REMOVE_ITEM sources ${root}/${file})
  endforeach()
  add_library(ombrel_${name} STATIC ${sources})
  ombrel_unity_build(ombrel_${name})
  target_include_directories(ombrel_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(ombrel_${name} PUBLIC ${ARG_DEPS})
endfunction()

# ombrel_unity_build(<target>): with OMBREL_UNITY, the target's sources are
# compiled eight to a translation unit (ombrel_unity_batches), which parses the
# headers they share once for the eight: header parsing is most of the
# compile time of the engine, the windows and the tests.
function(ombrel_unity_build target)
  if(OMBREL_UNITY)
    set_property(GLOBAL APPEND PROPERTY OMBREL_UNITY_TARGETS ${target})
  endif()
endfunction()

# ombrel_unity_batches(): once every target has its sources, each target of
# ombrel_unity_build compiles batches in their place: sources in the build
# folder that include eight of its sources each, in their order, by their
# place in the tree. CMake's own unity build names the clone's folder in the
# batch, which would give every clone objects of its own in the compiler
# cache. A source whose file-local names clash with a neighbour's
# (cmake/CompiledAlone.txt) is compiled on its own.
function(ombrel_unity_batches)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/CompiledAlone.txt patterns REGEX "^[^#]")
  set(alone "")
  foreach(pattern IN LISTS patterns)
    file(GLOB files ${CMAKE_SOURCE_DIR}/${pattern})
    list(APPEND alone ${files})
  endforeach()
  get_property(targets GLOBAL PROPERTY OMBREL_UNITY_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(kept "")
    set(batch "")
    set(count 0)
    set(index 0)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${source} NORMALIZE in_tree)
      if(NOT in_tree OR NOT source MATCHES "\\.cpp$" OR source IN_LIST alone)
        list(APPEND kept ${source})
        continue()
      endif()
      file(RELATIVE_PATH place ${CMAKE_SOURCE_DIR} ${source})
      string(APPEND batch "#include \"${place}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL 8)
        ombrel_flush_batch()
      endif()
    endforeach()
    if(count GREATER 0)
      ombrel_flush_batch()
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  endforeach()
endfunction()

# The batch gathered so far becomes the target's next source (a macro: it sets
# the caller's batch, count, index and kept).
macro(ombrel_flush_batch)
  ombrel_write_batch(${binary_dir}/${target}-batches/batch_${index}.cpp "${batch}")
  list(APPEND kept ${binary_dir}/${target}-batches/batch_${index}.cpp)
  math(EXPR index "${index} + 1")
  set(batch "")
  set(count 0)
endmacro()

# Rewritten only when it changes, so that a new configure compiles nothing again.
function(ombrel_write_batch file content)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
endfunction()

# ombrel_test(<subsystem> [QT] [DEPS <targets>...])
# One GoogleTest executable `<subsystem>_tests` from tests/<subsystem>/*.cpp,
# registered in CTest as one test. QT: it uses Qt's widgets (ombrel_test_compile).
function(ombrel_test subsystem)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${subsystem}_tests ${sources})
  target_link_libraries(${subsystem}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(ARG_QT)
    ombrel_test_compile(${subsystem}_tests QT)
  else()
    ombrel_test_compile(${subsystem}_tests)
  endif()
  target_include_directories(${subsystem}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${subsystem} COMMAND ${subsystem}_tests)
  set_tests_properties(${subsystem} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  ombrel_test_home(${subsystem} ${subsystem})
endfunction()

# The user's own folders of a test run (settings, the macro log) lie in the
# build tree, one pair per test executable, emptied before the tests run:
# nothing is written into the home of whoever runs them.
set(OMBREL_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
function(ombrel_test_home test folder)
  get_test_property(${test} ENVIRONMENT env)
  list(FILTER env EXCLUDE REGEX "^XDG_(CONFIG|STATE)_HOME=")
  list(APPEND env "XDG_CONFIG_HOME=${OMBREL_TEST_HOME}/${folder}/config"
    "XDG_STATE_HOME=${OMBREL_TEST_HOME}/${folder}/state")
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED ombrel_test_home)
endfunction()

# ombrel_find_qt_test(): Qt6::Test without the folders it defines for
# QFINDTESTDATA, which no test uses: a folder on the compile line would give
# every clone objects of its own, which the compiler cache cannot share.
function(ombrel_find_qt_test)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
endfunction()

# The Qt headers most windows include, parsed once per build for the windows
# (ombrel_window_compile) and for the tests of windows (ombrel_test_compile).
set(OMBREL_WINDOW_HEADERS <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget> <QMouseEvent> <QPainter> <QPushButton>
    <QRadioButton> <QSpinBox> <QTimer> <QVBoxLayout> <string> <vector>)

# ombrel_window_compile(<folder>...)
# Every target of the folders (windows on Qt Widgets) uses one precompiled
# header of OMBREL_WINDOW_HEADERS: the Qt headers are most of a window's
# compile time.
function(ombrel_window_compile)
  ombrel_header_host(ombrel_window_headers HEADERS ${OMBREL_WINDOW_HEADERS} LIBRARIES Qt6::Widgets)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        ombrel_use_header_host(${target} ombrel_window_headers)
        ombrel_unity_build(${target})
      endif()
    endforeach()
  endforeach()
endfunction()

# ombrel_test_compile(<target> [QT])
# How every test executable is compiled. Its own code is not optimised (the
# engine libraries it tests keep their own flags), and GoogleTest with the
# common standard headers, and Qt's widgets for a target that uses them (QT),
# are parsed once per build into a precompiled header that the tests share:
# test sources are half of the build.
function(ombrel_test_compile target)
  cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
  set(host ombrel_test_headers)
  set(headers <gtest/gtest.h> <cmath> <cstdint> <filesystem> <fstream> <string> <vector>)
  set(libraries GTest::gtest)
  if(ARG_QT)
    set(host ombrel_window_test_headers)
    list(APPEND headers ${OMBREL_WINDOW_HEADERS})
    list(APPEND libraries Qt6::Widgets)
  endif()
  # Position-independent as Qt wants it, so that one header serves them all.
  set(options -O0 -fPIC)
  ombrel_header_host(${host} HEADERS ${headers} LIBRARIES ${libraries} OPTIONS ${options})
  target_compile_options(${target} PRIVATE ${options})
  ombrel_use_header_host(${target} ${host})
  ombrel_unity_build(${target})
endfunction()

# ombrel_header_host(<name> HEADERS <header>... [LIBRARIES <target>...] [OPTIONS <option>...])
# A library made only for its precompiled header, which other targets reuse.
# The header serves only a target compiled with the same code model and
# options, with every macro defined that was defined where the header was
# made ("-Winvalid-pch" warns where it is passed over): the host links no
# more than its users all have.
#
# clang's header carries the clone's folder in the compile line (-Xclang
# -include-pch <file>), which ccache cannot take as relative: every object
# made with it would miss the cache in a second clone. The clang build (the
# sanitizer build) parses its headers per source instead.
function(ombrel_header_host name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBRARIES;OPTIONS" ${ARGN})
  if(TARGET ${name} OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  # The header is made by compiling a source; this empty one is its own.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  ombrel_cache_with_header(${name})
endfunction()

# ombrel_use_header_host(<target> <host>): the target compiles with the host's
# precompiled header.
function(ombrel_use_header_host target host)
  if(NOT TARGET ${host})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
  ombrel_cache_with_header(${target})
endfunction()

# ccache takes objects made with a precompiled header only when told that the
# header's macros, times and fresh file times may be taken as they are.
function(ombrel_cache_with_header target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()
