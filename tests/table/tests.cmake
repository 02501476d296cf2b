# oskavel-table's core over the stand-in folder: the row's rules, computer
# names, the CSV cells and whole runs with their messages and statuses.
add_executable(oskavel_table_tests
  tests/table/computer_name_test.cpp
  tests/table/csv_test.cpp
  tests/table/guide_lists_test.cpp
  tests/table/row_reader_test.cpp
  tests/table/table_paths_test.cpp
  tests/table/table_run_test.cpp
)
target_include_directories(oskavel_table_tests PRIVATE tests)
# The guide and the recipes whose lists the tests hold to the program.
target_compile_definitions(oskavel_table_tests PRIVATE OSKAVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(oskavel_table_tests PRIVATE oskavel_table_core GTest::gtest_main)
add_test(NAME table_unit COMMAND oskavel_table_tests --gtest_brief=1)
set_tests_properties(table_unit PROPERTIES LABELS "host;program")
