# One static library per layer: every .cpp below the layer's folder (sub-folders
# that are layers of their own excluded) belongs to it.
function(zr_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# One GoogleTest executable per layer's test folder, its cases labelled with the layer.
function(zr_test_suite layer)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe test_${layer})
  add_executable(${exe} ${sources})
  # zr_testsupport brings main(), which pins TZ and LC_ALL before any test runs.
  target_link_libraries(${exe} PRIVATE ${T_DEPS} zr_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${exe} PROPERTIES LABELS ${layer} DISCOVERY_TIMEOUT 60)
endfunction()
