# Tests of a Windows build: the program run under Wine, end to end, against
# what Wine's own queries answer; for the product also its static shape.
set(OSKAVEL_SIM "" CACHE FILEPATH "oskavel-sim of the host build")
option(OSKAVEL_WINE_TESTS "Run the program under Wine (needs OSKAVEL_SIM)" ON)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(OSKAVEL_BITS 32)
  set(OSKAVEL_WINE_LABEL emulated32)
else()
  set(OSKAVEL_BITS 64)
  set(OSKAVEL_WINE_LABEL wine64)
endif()
set(WINE_TESTS ${CMAKE_SOURCE_DIR}/tests/wine)
# The prefixes the tests are given: templates, made once and kept between
# runs, that each test takes a copy of (tests/wine/prefix_template.py). The
# builds share them: scripts/build.sh names one folder for both.
set(OSKAVEL_PREFIX_TEMPLATES ${CMAKE_BINARY_DIR}/wine-templates CACHE PATH
  "Where the Wine tests keep the prefixes they copy")
set(OSKAVEL_PREFIX ${OSKAVEL_PREFIX_TEMPLATES}/windows64)
set(OSKAVEL_PREFIX32 ${OSKAVEL_PREFIX_TEMPLATES}/windows32)
set(OSKAVEL_PLATFORM_LINES ${CMAKE_BINARY_DIR}/platform-lines.txt)
# The developers' guide whose platform table shows each platform's line.
set(OSKAVEL_PLATFORM_TABLE ${CMAKE_SOURCE_DIR}/docs/wine.md)

if(OSKAVEL_WINE_TESTS AND NOT OSKAVEL_SIM)
  message(FATAL_ERROR "The Wine tests compare the program with oskavel-sim: give its path "
    "(-DOSKAVEL_SIM=build/host/oskavel-sim, as scripts/build.sh does), or -DOSKAVEL_WINE_TESTS=OFF "
    "for a build without them.")
endif()

# The platforms of the table that this build can run on, as the script that
# applies them tells: those of a 64-bit Windows, and for the 32-bit build
# those of a 32-bit Windows, which run in a 32-bit prefix of their own.
function(oskavel_platforms variable windows)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/set-platform.sh names win${OSKAVEL_BITS} ${windows}
    OUTPUT_VARIABLE names OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" names "${names}")
  set(${variable} "${names}" PARENT_SCOPE)
endfunction()
oskavel_platforms(OSKAVEL_PLATFORMS 64)
oskavel_platforms(OSKAVEL_PLATFORMS32 32)
# The 32-bit exe on a 64-bit Windows prints the same summary line as the
# 64-bit one, and the 64-bit tier holds every such platform to its line. What
# only the 32-bit run shows is emulation (WOW64): the native section, the
# architecture lines, the emulation flag, and the version answers through the
# 32-bit registry view. Each of these platforms meets one way Wine makes up its
# answers: its own setting today and below Vista (no GetProductInfo), the
# build number written into both registry views, a product type written over
# Wine's; each old answer that Wine gives the 32-bit program alone runs too.
set(OSKAVEL_WOW64_PLATFORMS win10 win11-24h2 server2022-dc win2008r2 vista winxp64)
if(OSKAVEL_BITS EQUAL 32)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/set-platform.sh names win64 64
    OUTPUT_VARIABLE both_builds OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" both_builds "${both_builds}")
  foreach(platform IN LISTS OSKAVEL_WOW64_PLATFORMS)
    if(NOT platform IN_LIST both_builds)
      message(FATAL_ERROR "OSKAVEL_WOW64_PLATFORMS names ${platform}, which is no 64-bit Windows "
        "of scripts/platforms.txt that both builds take")
    endif()
  endforeach()
  set(OSKAVEL_E2E_PLATFORMS ${OSKAVEL_WOW64_PLATFORMS})
  foreach(platform IN LISTS OSKAVEL_PLATFORMS)
    if(NOT platform IN_LIST both_builds)
      list(APPEND OSKAVEL_E2E_PLATFORMS ${platform})  # answers given to 32-bit programs alone
    endif()
  endforeach()
else()
  set(OSKAVEL_E2E_PLATFORMS ${OSKAVEL_PLATFORMS})
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/platforms.txt)

# The tests of one prefix: made first (or kept from an earlier run), each
# test in a copy of its own, and last the Wine servers of copies that a
# killed test left ended. SUFFIX names its fixture, copies and tests.
function(oskavel_prefix_tests prefix windows label suffix)
  add_test(NAME wine_prefix${suffix}
    COMMAND ${PYTHON3} ${WINE_TESTS}/prefix.py make ${prefix} ${OSKAVEL_BITS} ${windows}
            ${CMAKE_BINARY_DIR}/wine-prefixes${suffix})
  add_test(NAME wine_stop${suffix}
    COMMAND ${PYTHON3} ${WINE_TESTS}/prefix.py stop ${CMAKE_BINARY_DIR}/wine-prefixes${suffix} ${prefix})
  set_tests_properties(wine_prefix${suffix} PROPERTIES FIXTURES_SETUP wine${suffix} LABELS ${label}
    SKIP_RETURN_CODE 77)
  set_tests_properties(wine_stop${suffix} PROPERTIES FIXTURES_CLEANUP wine${suffix} LABELS ${label})
endfunction()

# A test that runs in a prefix: it needs it made, and works in a copy of its
# own (own_prefix.py), with a Wine server of its own, so that the tests of a
# tier run side by side.
function(oskavel_in_prefix test suffix label)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine${suffix}
    LABELS ${label} SKIP_RETURN_CODE 77)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    OSKAVEL_OWN_PREFIX=${CMAKE_BINARY_DIR}/wine-prefixes${suffix}/${test})
endfunction()

function(oskavel_e2e_tests prefix suffix label)
  foreach(platform IN LISTS ARGN)
    set(extra)
    if(platform STREQUAL "win10")
      set(extra --help-and-usage)  # one platform is enough for these
    endif()
    add_test(NAME wine_${platform}
      COMMAND ${PYTHON3} ${WINE_TESTS}/e2e.py --bin ${CMAKE_BINARY_DIR} --sim ${OSKAVEL_SIM}
              --prefix ${prefix} --bits ${OSKAVEL_BITS} --lines ${OSKAVEL_PLATFORM_LINES}
              --platform-table ${OSKAVEL_PLATFORM_TABLE} ${extra} ${platform})
    oskavel_in_prefix(wine_${platform} "${suffix}" ${label})
  endforeach()
endfunction()

if(OSKAVEL_WINE_TESTS)
  oskavel_prefix_tests(${OSKAVEL_PREFIX} 64 ${OSKAVEL_WINE_LABEL} "")
  # Each platform's summary line, collected for ./test.sh to show.
  add_test(NAME wine_lines_reset COMMAND ${CMAKE_COMMAND} -E rm -f ${OSKAVEL_PLATFORM_LINES})
  set_tests_properties(wine_lines_reset PROPERTIES FIXTURES_SETUP "wine;wine32"
    LABELS ${OSKAVEL_WINE_LABEL})
  oskavel_e2e_tests(${OSKAVEL_PREFIX} "" ${OSKAVEL_WINE_LABEL} ${OSKAVEL_E2E_PLATFORMS})
  add_test(NAME wine_batch_code
    COMMAND ${PYTHON3} ${WINE_TESTS}/batch_code.py --bin ${CMAKE_BINARY_DIR}
            --prefix ${OSKAVEL_PREFIX} --bits ${OSKAVEL_BITS} --platform-table ${OSKAVEL_PLATFORM_TABLE}
            win10 winxp64)
  oskavel_in_prefix(wine_batch_code "" ${OSKAVEL_WINE_LABEL})
  # The batch recipes, on platforms where their answers differ: each tier's
  # platforms are those of the table of answers in recipes.py.
  add_test(NAME wine_recipes
    COMMAND ${PYTHON3} ${WINE_TESTS}/recipes.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
            --bits ${OSKAVEL_BITS} --tier ${OSKAVEL_WINE_LABEL})
  oskavel_in_prefix(wine_recipes "" ${OSKAVEL_WINE_LABEL})
  # The recipe tests copy the recipes into the build folder, where one's copy
  # would cut the file that the other's cmd.exe is reading. COST here and
  # below: the longest tests start first in a fresh build folder (after a
  # run, CTest goes by the times it kept).
  set_tests_properties(wine_recipes PROPERTIES RESOURCE_LOCK recipes_in_build_dir COST 60)
  # The recipe files where admins run them: far from the current
  # folder, without the exe, against the registry's ServerLevels, UBR and
  # version name (also beside a reg.bat in the current folder, which never
  # runs), and across machines into one table, also into shares that
  # a row cannot reach and from files that the table must not trust. Where
  # the test may mount a filesystem, it mounts small ones for a full and a
  # read-only share.
  # What these cases test is cmd.exe, the registry's views, the share and
  # the table, never the exe's width (a 32-bit exe on 64-bit Windows prints
  # the 64-bit one's line), so the fast build runs them; the shipped 32-bit
  # exe runs the recipes in wine_recipes and on 32-bit Windows.
  if(OSKAVEL_BITS EQUAL 64)
    add_test(NAME wine_admin_recipes
      COMMAND ${PYTHON3} ${WINE_TESTS}/admin_recipes.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
              --bits ${OSKAVEL_BITS} --sim ${OSKAVEL_SIM} win11-24h2)
    oskavel_in_prefix(wine_admin_recipes "" ${OSKAVEL_WINE_LABEL})
    set_tests_properties(wine_admin_recipes PROPERTIES COST 60)
  endif()
  # The inventory into a read-only and into a full share, each a small
  # filesystem the test mounts: skipped where this machine lets it mount none.
  foreach(kind read-only full)
    add_test(NAME wine_inventory_share_${kind}
      COMMAND ${PYTHON3} ${WINE_TESTS}/inventory_shares.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
              --bits ${OSKAVEL_BITS} ${kind} win11-24h2)
    oskavel_in_prefix(wine_inventory_share_${kind} "" ${OSKAVEL_WINE_LABEL})
  endforeach()
  # Closed standard output and pipes whose reader goes away: no crash, no
  # hang, and the exit status of the stopping rules. The 64-bit build meets
  # every course with every output; the product, whose runs are emulated
  # where the kernel runs no 32-bit programs, meets each output once.
  set(each_output_once)
  if(OSKAVEL_BITS EQUAL 32)
    set(each_output_once --each-output-once)
  endif()
  add_test(NAME wine_hostile
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/hostile/hostile.py wine ${OSKAVEL_PREFIX}
            $<TARGET_FILE:oskavel> --bits ${OSKAVEL_BITS} ${each_output_once})
  oskavel_in_prefix(wine_hostile "" ${OSKAVEL_WINE_LABEL})
  set_tests_properties(wine_hostile PROPERTIES TIMEOUT 900 COST 20)
  # The version resource read back through version.dll, as Windows tools do.
  add_test(NAME wine_version_info
    COMMAND ${PYTHON3} ${WINE_TESTS}/version_info.py --bin ${CMAKE_BINARY_DIR}
            --prefix ${OSKAVEL_PREFIX} --bits ${OSKAVEL_BITS} --version ${OSKAVEL_VERSION}
            $<TARGET_FILE:oskavel>)
  oskavel_in_prefix(wine_version_info "" ${OSKAVEL_WINE_LABEL})
  add_test(NAME wine_version_info_table
    COMMAND ${PYTHON3} ${WINE_TESTS}/version_info.py --bin ${CMAKE_BINARY_DIR}
            --prefix ${OSKAVEL_PREFIX} --bits ${OSKAVEL_BITS} --version ${OSKAVEL_VERSION}
            --program oskavel-table $<TARGET_FILE:oskavel-table>)
  oskavel_in_prefix(wine_version_info_table "" ${OSKAVEL_WINE_LABEL})
  # oskavel-table.exe over a share of hostile names and contents: the CSV's
  # bytes, each file left out named by its real name, and the statuses.
  add_test(NAME wine_table_program
    COMMAND ${PYTHON3} ${WINE_TESTS}/table_program.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
            --bits ${OSKAVEL_BITS})
  oskavel_in_prefix(wine_table_program "" ${OSKAVEL_WINE_LABEL})
  # The shipped exe, signed with a throwaway key, runs as the unsigned one.
  if(OSKAVEL_BITS EQUAL 32)
    add_test(NAME wine_signed_exe
      COMMAND ${PYTHON3} ${WINE_TESTS}/signed_exe.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
              --bits ${OSKAVEL_BITS} win10 $<TARGET_FILE:oskavel>)
    oskavel_in_prefix(wine_signed_exe "" ${OSKAVEL_WINE_LABEL})
    # A first ./run.sh as the README gives it: the shipped exe on the
    # platform run.sh takes by default, under emulation too. Its prefix is a
    # copy of the tests' own, made by the same script as run.sh makes it.
    add_test(NAME run_sh
      COMMAND ${PYTHON3} ${WINE_TESTS}/run_sh.py --exe $<TARGET_FILE:oskavel>
              --prefixes ${CMAKE_BINARY_DIR}/wine-prefixes/run_sh --template ${OSKAVEL_PREFIX}
              --platform-table ${OSKAVEL_PLATFORM_TABLE} --default win10)
    set_tests_properties(run_sh PROPERTIES LABELS ${OSKAVEL_WINE_LABEL} SKIP_RETURN_CODE 77 TIMEOUT 900
      FIXTURES_REQUIRED wine COST 30)
  endif()

  # The product on a 32-bit Windows, in a 32-bit prefix: where the kernel
  # runs no 32-bit programs natively, every one of these is skipped, saying
  # why. The recipes there run the 64-bit recipe's "no".
  if(OSKAVEL_BITS EQUAL 32)
    oskavel_prefix_tests(${OSKAVEL_PREFIX32} 32 windows32 32)
    oskavel_e2e_tests(${OSKAVEL_PREFIX32} 32 windows32 ${OSKAVEL_PLATFORMS32})
    add_test(NAME wine_batch_code_x86
      COMMAND ${PYTHON3} ${WINE_TESTS}/batch_code.py --bin ${CMAKE_BINARY_DIR}
              --prefix ${OSKAVEL_PREFIX32} --bits 32 --platform-table ${OSKAVEL_PLATFORM_TABLE} win10-x86)
    oskavel_in_prefix(wine_batch_code_x86 32 windows32)
    add_test(NAME wine_recipes_x86
      COMMAND ${PYTHON3} ${WINE_TESTS}/recipes.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX32}
              --bits 32 --tier windows32)
    oskavel_in_prefix(wine_recipes_x86 32 windows32)
    set_tests_properties(wine_recipes_x86 PROPERTIES RESOURCE_LOCK recipes_in_build_dir)
    # ./run.sh itself, as a user runs it, in prefixes of its own.
    add_test(NAME run_sh_x86
      COMMAND ${PYTHON3} ${WINE_TESTS}/run_sh.py --exe $<TARGET_FILE:oskavel>
              --prefixes ${CMAKE_BINARY_DIR}/wine-prefixes32/run_sh_x86 --template ${OSKAVEL_PREFIX32}
              --platform-table ${OSKAVEL_PLATFORM_TABLE} winxp win10-x86)
    set_tests_properties(run_sh_x86 PROPERTIES LABELS windows32 SKIP_RETURN_CODE 77 TIMEOUT 900
      FIXTURES_REQUIRED wine32)
  endif()
endif()

if(OSKAVEL_BITS EQUAL 32)
  add_test(NAME pe_shape
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/check_pe.py
            $<TARGET_FILE:oskavel> ${CMAKE_SOURCE_DIR}/src/app/oskavel.manifest ${OSKAVEL_VERSION})
  set_tests_properties(pe_shape PROPERTIES LABELS static)
  # The table program is built and checked as the utility is.
  add_test(NAME pe_shape_table
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/check_pe.py
            $<TARGET_FILE:oskavel-table> ${CMAKE_SOURCE_DIR}/src/app/oskavel.manifest ${OSKAVEL_VERSION}
            oskavel-table)
  set_tests_properties(pe_shape_table PROPERTIES LABELS static)
  # Its size bar, beside oskavel.exe's (docs/speed-and-size.md).
  add_test(NAME exe_size_table
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/table/exe_size.py $<TARGET_FILE:oskavel-table> 65536)
  set_tests_properties(exe_size_table PROPERTIES LABELS static)
  # The same check fails, each with its own message, on copies of the exe
  # with one checked property broken in each.
  add_test(NAME pe_shape_faults
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/pe_faults.py
            $<TARGET_FILE:oskavel> ${CMAKE_SOURCE_DIR}/src/app/oskavel.manifest ${OSKAVEL_VERSION})
  set_tests_properties(pe_shape_faults PROPERTIES LABELS static)

  # The exe's NO_SEH flag stays true: no code in it registers an SEH frame,
  # while a program that registers one is caught.
  add_executable(seh_frame_fixture tests/win32/seh_frame_fixture.cpp)
  set_target_properties(seh_frame_fixture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME pe_no_seh_frames
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/seh_frames.py
            ${CMAKE_OBJDUMP} $<TARGET_FILE:oskavel> $<TARGET_FILE:seh_frame_fixture>)
  set_tests_properties(pe_no_seh_frames PROPERTIES LABELS static)
  add_test(NAME pe_no_seh_frames_table
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/seh_frames.py
            ${CMAKE_OBJDUMP} $<TARGET_FILE:oskavel-table> $<TARGET_FILE:seh_frame_fixture>)
  set_tests_properties(pe_no_seh_frames_table PROPERTIES LABELS static)

  set(OSKAVEL_TOOLCHAIN ${CMAKE_TOOLCHAIN_FILE})
  if(NOT IS_ABSOLUTE "${OSKAVEL_TOOLCHAIN}")
    set(OSKAVEL_TOOLCHAIN ${CMAKE_SOURCE_DIR}/${OSKAVEL_TOOLCHAIN})
  endif()
  add_test(NAME reproducible_build
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/reproducible.py
            ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${CMAKE_SOURCE_DIR} ${OSKAVEL_TOOLCHAIN} ${CMAKE_BUILD_TYPE})
  # Two whole builds, and below a third from the download: started among
  # the first, so that no build is left to run alone at the tier's end.
  set_tests_properties(reproducible_build PROPERTIES LABELS static COST 50)

  add_test(NAME package_contents
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/package_contents.py
            ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${OSKAVEL_VERSION}
            $<TARGET_FILE:oskavel> ${CMAKE_SOURCE_DIR} ${CMAKE_CXX_COMPILER})
  set_tests_properties(package_contents PROPERTIES LABELS static RESOURCE_LOCK cpack_in_build_dir)

  # The signing step with a throwaway authority and key, end to end: signed,
  # verified, refused, and packed into the zip before its sums. Which
  # certificates and keys it refuses is the host test signing_rules.
  add_test(NAME signing
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/signing.py
            ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${OSKAVEL_PACKAGE}.zip $<TARGET_FILE:oskavel>)
  set_tests_properties(signing PROPERTIES LABELS static RESOURCE_LOCK cpack_in_build_dir)
  # The PowerShell module and scripts of a zip made with a throwaway key:
  # signed, verified, still the source's bytes before the signature block,
  # and read by PowerShell.
  add_test(NAME signed_scripts
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/signed_scripts.py
            ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${OSKAVEL_PACKAGE}.zip ${CMAKE_SOURCE_DIR}
            ${CMAKE_SOURCE_DIR}/tests/powershell/pwsh.sh)
  set_tests_properties(signed_scripts PROPERTIES LABELS static RESOURCE_LOCK cpack_in_build_dir
    SKIP_RETURN_CODE 77)
  # No run of openssl or osslsigncode during signing has the password on its
  # command line.
  add_test(NAME signing_password
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/signing_password.py $<TARGET_FILE:oskavel>)
  set_tests_properties(signing_password PROPERTIES LABELS static)
  # The trust guide's check of a signed download against a rebuild tells the
  # download from one with bytes hidden beside its signature.
  add_test(NAME signature_check
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/signature_check.py
            ${CMAKE_SOURCE_DIR}/guides/trusting-the-download.md $<TARGET_FILE:oskavel>)
  set_tests_properties(signature_check PROPERTIES LABELS static)

  # The trust guide's rebuild commands, run on this build's zip and source
  # archive alone in a scratch folder, give this build's exe and zip.
  add_test(NAME rebuild_commands
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tests/win32/rebuild_commands.py
            ${CMAKE_SOURCE_DIR}/guides/trusting-the-download.md ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION}
            ${OSKAVEL_VERSION} $<TARGET_FILE:oskavel>)
  set_tests_properties(rebuild_commands PROPERTIES LABELS static RESOURCE_LOCK cpack_in_build_dir
    COST 30)
endif()

# The batch recipes on lines that Wine cannot make the program print
# (Windows on ARM, an architecture it does not know, the usage line, stop
# messages): oskavel-sim makes them and line_replay.exe hands them to Wine's
# cmd.exe as oskavel.exe. What cmd.exe does with a line is the same for both
# builds, so the fast one runs it.
if(OSKAVEL_WINE_TESTS AND OSKAVEL_BITS EQUAL 64)
  add_test(NAME wine_recipe_lines
    COMMAND ${PYTHON3} ${WINE_TESTS}/recipe_lines.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
            --bits ${OSKAVEL_BITS} --sim ${OSKAVEL_SIM} --guide ${CMAKE_SOURCE_DIR}/guides/batch-files.md)
  oskavel_in_prefix(wine_recipe_lines "" ${OSKAVEL_WINE_LABEL})
  set_tests_properties(wine_recipe_lines PROPERTIES COST 30)
  # Every recipe as shipped, started where admins start it, with the exe
  # beside it, above it or on the PATH, and a stand-in for each way of
  # giving no summary line: the table of answers and exit statuses; recipes
  # folders whose path holds % ^ ! & ( ), the inventory's rows, reasons and
  # statuses into shares where names were taken first, and the reader's
  # registry values and Windows names.
  add_test(NAME wine_recipe_cases
    COMMAND ${PYTHON3} ${WINE_TESTS}/recipe_cases.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
            --bits ${OSKAVEL_BITS})
  oskavel_in_prefix(wine_recipe_cases "" ${OSKAVEL_WINE_LABEL})
  set_tests_properties(wine_recipe_cases PROPERTIES COST 40)
  # The PowerShell module over the real exe: Get-OskavelVersion runs a
  # shell script that starts it under Wine as Windows 10, whose build Wine
  # gives as 18362. The module reads the same line from either exe, so the
  # fast one runs it.
  add_test(NAME wine_powershell_module
    COMMAND ${PYTHON3} ${WINE_TESTS}/powershell_module.py --bin ${CMAKE_BINARY_DIR} --prefix ${OSKAVEL_PREFIX}
            --bits ${OSKAVEL_BITS} --pwsh ${CMAKE_SOURCE_DIR}/tests/powershell/pwsh.sh
            --module ${CMAKE_SOURCE_DIR}/powershell/Oskavel/Oskavel.psd1 win10 $<TARGET_FILE:oskavel> 18362)
  oskavel_in_prefix(wine_powershell_module "" ${OSKAVEL_WINE_LABEL})
endif()
