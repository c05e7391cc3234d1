# Helpers shared by the folders: one static library per source folder, test binaries per
# test folder.

# vv_library(NAME [PROGRAM] [LIBS ...] [EXCLUDE FILE...] [GENERATED SOURCE... DEPENDS TARGET...]):
# the static library of the calling folder, from every .cpp in it but the EXCLUDEd ones.
# PROGRAM marks the DOS programs' own libraries: host calls in them do not compile.
function(vv_library name)
  cmake_parse_arguments(L "PROGRAM" "" "LIBS;EXCLUDE;GENERATED;DEPENDS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM files ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${files} ${L_GENERATED})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${VV_GENERATED_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  if(L_DEPENDS)
    add_dependencies(${name} ${L_DEPENDS})
  endif()
  if(L_PROGRAM)
    target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/src/pc/core/forbidden_host_calls.h)
  endif()
endfunction()

# vv_tests(LIBS...): every tests/<group>/<folder>/<module>_*.cpp (or tests/<folder>/...)
# goes into the binary test_<folder>_<module>; its tests carry the label <group>/<folder>
# (`ctest -L pc` runs the PC's, `ctest -L vga` the VGA's: -L takes a pattern), and they
# find their goldens in VV_TEST_DIR/golden and their files in VV_TEST_DATA_DIR.
function(vv_tests)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" parts ${relative})
  list(GET parts -1 folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(modules)
  foreach(src ${sources})
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "_.*$" "" module ${base})
    list(APPEND modules ${module})
    list(APPEND files_${module} ${src})
  endforeach()
  list(REMOVE_DUPLICATES modules)
  foreach(module ${modules})
    set(target test_${folder}_${module})
    add_executable(${target} ${files_${module}})
    target_link_libraries(${target} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE VV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      VV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      VV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VV_CORPUS_DIR="${VV_CORPUS_DIR}")
    gtest_discover_tests(${target} PROPERTIES LABELS ${relative} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
