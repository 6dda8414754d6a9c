# ink_add_test(NAME SOURCES... LIBS libs...): one GoogleTest program whose tests
# ctest runs one by one (each in its own process, so singletons start fresh).
function(ink_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE INK_TEST_ASSETS="${PROJECT_SOURCE_DIR}/assets"
                                             INK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
