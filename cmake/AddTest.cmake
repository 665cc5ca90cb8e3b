# vexaplot_add_test(binary source... LIBS lib...): one GoogleTest binary, discovered by CTest.
function(vexaplot_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  vexaplot_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# vexaplot_add_qt_test(binary MAIN main.cpp source... LIBS lib...): a GoogleTest binary of widget
# tests whose main makes the QApplication; its tests run on the offscreen platform.
function(vexaplot_add_qt_test name)
  cmake_parse_arguments(ARG "" "MAIN" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_MAIN} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test GTest::gtest GTest::gmock)
  vexaplot_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# vexaplot_add_program_test(name script): runs script with the program's path and a work folder
# of its own; exit code 77 means the tools it needs are missing (the test is skipped). Such runs
# take turns: two "xvfb-run -a" started at once can pick the same display number.
function(vexaplot_add_program_test name script)
  add_test(NAME ${name}
    COMMAND ${script} $<TARGET_FILE:vexaplot> ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77 RESOURCE_LOCK xdisplay)
endfunction()
