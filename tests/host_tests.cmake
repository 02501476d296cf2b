# Host tests: unit tests over the stand-in, and the simulator's scenarios.
find_package(GTest REQUIRED)

add_executable(oskavel_tests
  tests/support/capture.cpp
  tests/format_test.cpp
  tests/command_line_test.cpp
  tests/run_sequence_test.cpp
  tests/batch_summary_test.cpp
  tests/scenario_file_test.cpp
  tests/standin_test.cpp
  tests/output_sink_test.cpp
  tests/standard_output_test.cpp
  tests/edition_catalogue_test.cpp
  tests/version_record_report_test.cpp
  tests/system_info_report_test.cpp
  tests/help_text_test.cpp
)
target_include_directories(oskavel_tests PRIVATE tests)
target_link_libraries(oskavel_tests PRIVATE oskavel_host GTest::gtest_main)
add_test(NAME unit COMMAND oskavel_tests --gtest_brief=1)
set_tests_properties(unit PROPERTIES LABELS host)

# The formatter again, with the addresses of a 64-bit process: the host's
# own are as narrow as the product's, so only here can "%p" be seen to follow
# the width.
add_executable(wide_address_tests
  tests/wide_address_test.cpp
  src/platform/format.cpp
  src/platform/output_sink.cpp
  src/platform/windows_stdout.cpp
  src/platform/host/standard_output.cpp
)
target_include_directories(wide_address_tests PRIVATE src)
target_compile_definitions(wide_address_tests PRIVATE OSKAVEL_HOST_ADDRESS_BITS=64)
target_link_libraries(wide_address_tests PRIVATE GTest::gtest_main)
add_test(NAME wide_address COMMAND wide_address_tests --gtest_brief=1)
set_tests_properties(wide_address PROPERTIES LABELS host)

# The system-information report of a 64-bit process: the processor mask is
# as wide as an address, so only here can bits above the low 32 be set.
add_executable(wide_system_info_tests
  tests/wide_system_info_test.cpp
  src/report/system_info_report.cpp
  src/summary/architecture_word.cpp
  src/platform/format.cpp
  src/platform/output_sink.cpp
  src/platform/windows_stdout.cpp
  src/platform/host/standard_output.cpp
)
target_include_directories(wide_system_info_tests PRIVATE src)
target_compile_definitions(wide_system_info_tests PRIVATE OSKAVEL_HOST_ADDRESS_BITS=64)
target_link_libraries(wide_system_info_tests PRIVATE GTest::gtest_main)
add_test(NAME wide_system_info COMMAND wide_system_info_tests --gtest_brief=1)
set_tests_properties(wide_system_info PROPERTIES LABELS host)

add_test(NAME sim_scenarios
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/sim/run_cases.py
          $<TARGET_FILE:oskavel-sim> ${CMAKE_SOURCE_DIR}/tests/sim/cases)
set_tests_properties(sim_scenarios PROPERTIES LABELS host)
# The scenarios' runner fails a case whose output, status or call list the
# program does not meet, naming the case.
add_test(NAME sim_case_runner
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/sim/run_cases_test.py $<TARGET_FILE:oskavel-sim>)
set_tests_properties(sim_case_runner PROPERTIES LABELS host)
# The PE check names each import of a DLL that a stock Windows lacks: small
# PE files importing such DLLs, which the built exes, importing only allowed
# ones, cannot show.
add_test(NAME pe_allowed_imports COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/check_pe_test.py)
set_tests_properties(pe_allowed_imports PROPERTIES LABELS host)
# The failure list every test script reports through gives a failing status
# with its FAIL lines, and 0 only when it is empty.
add_test(NAME failures_report COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/support/failures_test.py)
set_tests_properties(failures_report PROPERTIES LABELS host)

include(${CMAKE_SOURCE_DIR}/tests/hostile/tests.cmake)
include(${CMAKE_SOURCE_DIR}/tests/table/tests.cmake)
include(${CMAKE_SOURCE_DIR}/tests/format_check/tests.cmake)

# EDITIONS.md, written by hand, says for every product type what the
# program prints: a changed word of any catalogue row fails, naming the row.
add_test(NAME editions
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/editions.py $<TARGET_FILE:oskavel-sim>
          ${CMAKE_SOURCE_DIR}/EDITIONS.md)
set_tests_properties(editions PROPERTIES LABELS host)
# The user documents: the README and the guides shipped beside it.
set(OSKAVEL_USER_DOCUMENTS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/guides/batch-files.md
    ${CMAKE_SOURCE_DIR}/guides/fleet.md ${CMAKE_SOURCE_DIR}/guides/powershell.md
    ${CMAKE_SOURCE_DIR}/guides/trusting-the-download.md
    ${CMAKE_SOURCE_DIR}/guides/reference.md)
# So are the documents' example lines of a real Windows and the reference's
# lists of the words each field of the summary line can be.
add_test(NAME readme_examples
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/examples.py $<TARGET_FILE:oskavel-sim>
          ${OSKAVEL_USER_DOCUMENTS})
add_test(NAME readme_field_words
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/field_words.py $<TARGET_FILE:oskavel-sim>
          ${CMAKE_SOURCE_DIR}/guides/reference.md)
set_tests_properties(readme_examples readme_field_words PROPERTIES LABELS host)
# The reference's stop messages are the ones the program prints, each
# made by its own failing query.
add_test(NAME stop_messages
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/stop_messages.py $<TARGET_FILE:oskavel-sim>
          ${CMAKE_SOURCE_DIR}/guides/reference.md)
set_tests_properties(stop_messages PROPERTIES LABELS host)
# The links of the user documents and the developers' guides lead to files
# and headings that exist.
add_test(NAME doc_links
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/links.py ${OSKAVEL_USER_DOCUMENTS}
          ${CMAKE_SOURCE_DIR}/EDITIONS.md ${CMAKE_SOURCE_DIR}/docs)
set_tests_properties(doc_links PROPERTIES LABELS host)
# Each user document reads as a document in Notepad, from the top: headings
# apart, lines that fit the page, and its pointers to sections leading back
# to headings already read, never ahead.
add_test(NAME document_layout
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/document_layout.py ${OSKAVEL_USER_DOCUMENTS})
set_tests_properties(document_layout PROPERTIES LABELS host)
# The recipe lines the guides show stand in the recipe files, and every
# recipe file they name ships.
add_test(NAME recipe_excerpts
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/recipe_excerpts.py ${CMAKE_SOURCE_DIR}/recipes
          ${OSKAVEL_USER_DOCUMENTS})
set_tests_properties(recipe_excerpts PROPERTIES LABELS host)
# The list of Windows names that the kit shows holds Microsoft's builds and
# names, each once, in lines its readers take; the README's build numbers
# are the list's.
add_test(NAME windows_names
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/windows_names.py
          ${CMAKE_SOURCE_DIR}/recipes/windows-names.txt)
add_test(NAME readme_builds
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/readme_builds.py ${CMAKE_SOURCE_DIR}/README.md
          ${CMAKE_SOURCE_DIR}/recipes/windows-names.txt)
set_tests_properties(windows_names readme_builds PROPERTIES LABELS host)
# The download's copy of a document, for each shape a mark takes: marks and
# parts for the source only gone, no blank line doubled or lost.
add_test(NAME shipped_document
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/shipped_document_test.py
          ${CMAKE_SOURCE_DIR}/cmake/shipped_document.py)
set_tests_properties(shipped_document PROPERTIES LABELS host)

# The scripts that start Wine make a launch again only where that is safe:
# a program Wine could not start at all, a settings call that failed.
add_test(NAME wine_start_again
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/starting_again_test.py)
set_tests_properties(wine_start_again PROPERTIES LABELS host)

# The Wine tests' prefixes: a copy shares only program images with the kept
# template, the template is made anew when stale, and a test's copy and its
# Wine server go however the test ends.
add_test(NAME wine_prefix_copies
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/prefix_copies_test.py)
set_tests_properties(wine_prefix_copies PROPERTIES LABELS host)

# The Wine tests' time limits stretch with the machine's load and the factor
# a slow machine sets, and never fall below an idle machine's.
add_test(NAME wine_time_limits
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/wine_time_limits_test.py)
set_tests_properties(wine_time_limits PROPERTIES LABELS host)

# The build's version follows the changelog: X.Y.Z-dev while it lists
# unreleased changes, X.Y.Z, its newest release, once it lists none.
add_test(NAME changelog_version
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/docs/changelog_version.py
          ${CMAKE_COMMAND} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${OSKAVEL_VERSION})
set_tests_properties(changelog_version PROPERTIES LABELS host)

# The source a package is made from: git in a checkout, SOURCE_STATE in an
# unpacked source archive, SOURCE_DATE_EPOCH over both, and an error, not a
# guess, where none is known.
add_test(NAME source_state
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/source_state_test.py)
set_tests_properties(source_state PROPERTIES LABELS host)

# The release's two packing steps: the zip's rewrite gives the same bytes
# however the zip was packed, and the source archive holds the tracked tree
# and nothing a symlink or an odd file would bring in.
add_test(NAME reproducible_zip
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/reproducible_zip_test.py)
add_test(NAME source_archive
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/source_archive_test.py)
set_tests_properties(reproducible_zip source_archive PROPERTIES LABELS host)
# The build-info file's source lines: the commit, marked when tracked files
# changed, and the commit's moment whatever the builder's time zone.
add_test(NAME build_info
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/build_info_test.py)
set_tests_properties(build_info PROPERTIES LABELS host)

# Every tracked C++ file is as Debian's clang-format writes it with the
# repository's .clang-format; another clang-format may format differently.
find_program(CLANG_FORMAT NAMES clang-format PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME cxx_format
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/style/cxx_format.py ${CLANG_FORMAT}
          ${CMAKE_SOURCE_DIR})
set_tests_properties(cxx_format PROPERTIES LABELS host)
# Both style checks' runner of a formatter fails when the formatter would
# change a file or fails for another reason, over a stand-in formatter.
add_test(NAME formatter_runner COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/support/format_check_test.py)
set_tests_properties(formatter_runner PROPERTIES LABELS host)
# Every tracked Python file is as Debian's black writes it at 100 columns
# (pyproject.toml).
find_program(BLACK NAMES black PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME python_format
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/style/python_format.py ${BLACK}
          ${CMAKE_SOURCE_DIR})
set_tests_properties(python_format PROPERTIES LABELS host)

# Whether a 32-bit Windows can run here is the machine's answer, and ./run.sh
# refuses one before running anything where it cannot.
add_test(NAME windows32_choice
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/windows32_choice_test.py)
set_tests_properties(windows32_choice PROPERTIES LABELS host)

# The scripts decide from answers they read whole, however their producers
# write them: ./run.sh's prefix, a prefix's width, the i386 architecture.
add_test(NAME whole_answers
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/whole_answers_test.py)
set_tests_properties(whole_answers PROPERTIES LABELS host)

# Each program that the scripts, builds, tests and the guide's rebuild call
# comes from a package that scripts/install-deps.sh installs for that course,
# as this machine's dpkg tells the program's package.
add_test(NAME install_lists
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/install_lists_test.py)
set_tests_properties(install_lists PROPERTIES LABELS host)

# The scripts name what really failed: run.sh's own statuses apart from the
# program's, a missing Wine named as missing, what Wine's 32-bit loader said,
# platform names taken only as whole words.
add_test(NAME named_failures
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/named_failures_test.py)
set_tests_properties(named_failures PROPERTIES LABELS host)

# The signing step's rules for a certificate and its key, tried on
# throwaway certificates with --check-only, without a build: each one that
# Windows would refuse, or too weak (DSA, other EC curves, short RSA, SHA-1,
# a certificate that ends within a day without a time stamp), with its
# reason; those it takes sign a tiny PE that then verifies.
add_test(NAME signing_rules
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/signing_rules_test.py)
set_tests_properties(signing_rules PROPERTIES LABELS host)

# The scripts refuse an empty or missing folder or file before they write
# anything, and build.sh shows only this run's log.
add_test(NAME script_refusals
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/refusals_test.py)
set_tests_properties(script_refusals PROPERTIES LABELS host)

# The fresh-machine check leaves no mount, process or copy behind when a
# command inside fails or the check is interrupted (skipped where it cannot
# run: not root, no namespaces).
add_test(NAME fresh_machine_cleanup
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/fresh_machine_test.py)
set_tests_properties(fresh_machine_cleanup PROPERTIES LABELS host SKIP_RETURN_CODE 77)

# A Wine test skips only for "this machine cannot": a typo in a platform
# list, or a precondition that fails otherwise, fails it.
add_test(NAME skip_rule COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/skip_rule_test.py)
set_tests_properties(skip_rule PROPERTIES LABELS host)

# The registry a platform writes into a prefix: the build number in both
# views of a 64-bit Windows, where the 32-bit exe reads Wow6432Node's.
add_test(NAME platform_registry
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/platform_registry_test.py)
set_tests_properties(platform_registry PROPERTIES LABELS host)

# Every shell script of the tree passes shellcheck.
find_program(SHELLCHECK NAMES shellcheck PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME shell_scripts
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/style/shell_scripts.py ${SHELLCHECK} ${CMAKE_SOURCE_DIR})
set_tests_properties(shell_scripts PROPERTIES LABELS host)

# The program's own tests, apart from those of the scripts and of the tree's
# style: the fast loop for a change in src/ (ctest -L program). The format
# checks belong to it, since they compile the program's own format.h.
get_property(OSKAVEL_FORMAT_CHECK_TESTS DIRECTORY PROPERTY TESTS)
list(FILTER OSKAVEL_FORMAT_CHECK_TESTS INCLUDE REGEX "^format_check_")
set_property(TEST unit wide_address wide_system_info sim_scenarios sim_case_runner hostile_host editions
  readme_examples readme_field_words
  ${OSKAVEL_FORMAT_CHECK_TESTS} APPEND PROPERTY LABELS program)

# The PowerShell module and detection scripts, with Pester, in the PowerShell
# that scripts/install-deps.sh installs (missing is a failure, not a skip):
# one test, and one PowerShell, per suite, so that ctest -j runs them side by
# side; and every shipped PowerShell file as Windows PowerShell 5.1 reads it.
file(GLOB OSKAVEL_PESTER_SUITES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/powershell/*.Tests.ps1)
set(OSKAVEL_PESTER_TESTS)
foreach(suite IN LISTS OSKAVEL_PESTER_SUITES)
  get_filename_component(name ${suite} NAME)
  string(REGEX REPLACE "\\.Tests\\.ps1$" "" name ${name})
  string(TOLOWER ${name} name)
  add_test(NAME powershell_pester_${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/powershell/pwsh.sh -File ${CMAKE_SOURCE_DIR}/tests/powershell/run-pester.ps1
            ${suite})
  list(APPEND OSKAVEL_PESTER_TESTS powershell_pester_${name})
endforeach()
add_test(NAME powershell_51
  COMMAND ${CMAKE_SOURCE_DIR}/tests/powershell/pwsh.sh -File ${CMAKE_SOURCE_DIR}/tests/powershell/check-51.ps1
          ${CMAKE_SOURCE_DIR}/powershell)
set_tests_properties(${OSKAVEL_PESTER_TESTS} powershell_51 PROPERTIES LABELS host)
