# Helpers shared by the folders: a static library per module, test binaries per module.

# vv_module(NAME GLOB... [LIBS ...]): a static library from the files that match the globs
# (relative to the calling folder); an empty match gives an interface library so that
# modules still being written do not break the build.
function(vv_module name)
  cmake_parse_arguments(M "" "" "GLOBS;LIBS" ${ARGN})
  set(files)
  foreach(g ${M_GLOBS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${g})
    list(APPEND files ${found})
  endforeach()
  list(FILTER files INCLUDE REGEX "\\.(cpp|c)$")
  if(files)
    add_library(${name} STATIC ${files})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${VV_GENERATED_DIR})
    target_link_libraries(${name} PUBLIC ${M_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${VV_GENERATED_DIR})
    target_link_libraries(${name} INTERFACE ${M_LIBS})
  endif()
endfunction()

# vv_layer_tests(LAYER LIBS...): every tests/<layer>/<module>_*.cpp goes into the binary
# test_<layer>_<module>; all carry the CTest label <layer>.
function(vv_layer_tests layer)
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
    set(target test_${layer}_${module})
    add_executable(${target} ${files_${module}})
    target_link_libraries(${target} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE VV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      VV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VV_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
    gtest_discover_tests(${target} PROPERTIES LABELS ${layer} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
