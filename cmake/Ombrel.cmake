# ombrel_engine_library(<name> [DEPS <targets>...] [SUBFOLDER <folder>])
# A static library `ombrel_<name>` from every .cpp of the calling folder and its
# subfolders, leaving out forms/ (windows) and qt/ (the Qt platform layer).
# With SUBFOLDER, from that subfolder only; a subfolder that makes its own
# library is left out of the folder's.
function(ombrel_engine_library name)
  cmake_parse_arguments(ARG "" "SUBFOLDER" "DEPS;EXCLUDE_SUBFOLDERS" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_SUBFOLDER)
    set(root ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SUBFOLDER})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(forms|qt)/")
  foreach(sub ${ARG_EXCLUDE_SUBFOLDERS})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  add_library(ombrel_${name} STATIC ${sources})
  target_include_directories(ombrel_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(ombrel_${name} PUBLIC ${ARG_DEPS})
endfunction()

# ombrel_test(<subsystem> [DEPS <targets>...])
# One GoogleTest executable `<subsystem>_tests` from tests/<subsystem>/*.cpp,
# registered in CTest as one test.
function(ombrel_test subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${subsystem}_tests ${sources})
  target_link_libraries(${subsystem}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${subsystem}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${subsystem} COMMAND ${subsystem}_tests)
  set_tests_properties(${subsystem} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
