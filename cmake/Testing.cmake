# ink_add_test(NAME SOURCES... LIBS libs...): one GoogleTest program whose tests
# ctest runs one by one (each in its own process, so singletons start fresh).
function(ink_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE INK_TEST_ASSETS="${PROJECT_SOURCE_DIR}/assets"
                                             INK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # The limit catches a hung test; the sanitizer build runs whole games about ten
  # times slower, so its runs of the game binary need more room.
  if(INK_SANITIZE)
    set(timeout 360)
  else()
    set(timeout 120)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${timeout})
endfunction()
