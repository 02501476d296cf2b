# Windows builds: the program, its manifest, and the probe the Wine tests use.
enable_language(RC)

# The version resource's numbers, from project() alone: a missing part is 0,
# and each must fit the resource's 16-bit fields.
foreach(part MAJOR MINOR PATCH TWEAK)
  set(OSKAVEL_VERSION_${part} "${PROJECT_VERSION_${part}}")
  if(OSKAVEL_VERSION_${part} STREQUAL "")
    set(OSKAVEL_VERSION_${part} 0)
  elseif(OSKAVEL_VERSION_${part} GREATER 65535)
    message(FATAL_ERROR "version part ${part} = ${OSKAVEL_VERSION_${part}} does not fit a version resource")
  endif()
endforeach()
if(OSKAVEL_PRERELEASE)
  set(OSKAVEL_VERSION_FLAGS VS_FF_PRERELEASE)
else()
  set(OSKAVEL_VERSION_FLAGS 0)
endif()
configure_file(src/app/oskavel_version.h.in generated/oskavel_version.h @ONLY)

# No exceptions, no RTTI, the runtime linked in: the exe needs nothing but
# system DLLs, and stays small. No timestamp, so two builds give one file.
# Optimised for size: the run is over in the time Windows takes to start a
# process, so speed gained in our code cannot show, while -O3 adds 9 KiB.
set(OSKAVEL_WINDOWS_COMPILE -fno-exceptions -fno-rtti -municode -Os)
set(OSKAVEL_WINDOWS_LINK -municode -static -static-libgcc -static-libstdc++ -s
    -Wl,--no-insert-timestamp -Wl,--tsaware)
# The 32-bit image registers no SEH frame (tests/win32/seh_frames.py keeps
# that true), so its header says so, and Windows calls no exception handler
# that points into it. The 64-bit one unwinds through its SEH tables.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND OSKAVEL_WINDOWS_LINK -Wl,--no-seh)
endif()

add_executable(oskavel
  ${OSKAVEL_CORE_SOURCES}
  src/app/main_windows.cpp
  src/app/oskavel.rc
)
target_include_directories(oskavel PRIVATE src src/app ${CMAKE_BINARY_DIR}/generated)
target_compile_options(oskavel PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${OSKAVEL_WINDOWS_COMPILE}>)
target_link_options(oskavel PRIVATE ${OSKAVEL_WINDOWS_LINK})
set_target_properties(oskavel PROPERTIES OUTPUT_NAME oskavel SUFFIX .exe
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The fleet table from the inventory's rows: a second program, built and
# checked as the utility is.
add_executable(oskavel-table
  ${OSKAVEL_TABLE_CORE_SOURCES}
  src/table/main_windows.cpp
  src/table/runtime_stops.cpp
  src/table/windows_folder.cpp
  src/table/oskavel_table.rc
)
target_include_directories(oskavel-table PRIVATE src src/app ${CMAKE_BINARY_DIR}/generated)
target_compile_options(oskavel-table PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${OSKAVEL_WINDOWS_COMPILE}>)
target_link_options(oskavel-table PRIVATE ${OSKAVEL_WINDOWS_LINK})
# Nothing in the table program unwinds (no exceptions; runtime_stops.cpp ends
# the run where the library would throw), so the 32-bit image carries no
# unwind tables, and code no call reaches is dropped: with them it was 13 KiB
# and 9 KiB over its 64 KiB bar.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_options(oskavel-table PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-asynchronous-unwind-tables
    -fno-unwind-tables -ffunction-sections -fdata-sections>)
  target_link_options(oskavel-table PRIVATE -Wl,--gc-sections)
endif()
# RtlUpcaseUnicodeChar: the system's own case mapping of file names.
target_link_libraries(oskavel-table PRIVATE ntdll)
set_target_properties(oskavel-table PROPERTIES OUTPUT_NAME oskavel-table SUFFIX .exe
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Asks each query directly and prints the raw answers as a scenario, so the
# tests learn what this Wine says instead of trusting values seen once.
add_executable(version_probe tests/wine/version_probe.cpp)
target_compile_options(version_probe PRIVATE ${OSKAVEL_WINDOWS_COMPILE})
target_link_options(version_probe PRIVATE ${OSKAVEL_WINDOWS_LINK})
set_target_properties(version_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Prints given bytes and exits with a given status: copied as oskavel.exe, it
# lets the batch tests meet lines that Wine cannot make the program print.
add_executable(line_replay tests/wine/line_replay.cpp)
target_compile_options(line_replay PRIVATE ${OSKAVEL_WINDOWS_COMPILE})
target_link_options(line_replay PRIVATE ${OSKAVEL_WINDOWS_LINK})
set_target_properties(line_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Reads an exe's version resource back the way Windows tools do. Only this
# test program links version.dll; the product must not import it.
add_executable(version_info_reader tests/wine/version_info_reader.cpp)
target_compile_options(version_info_reader PRIVATE ${OSKAVEL_WINDOWS_COMPILE})
target_link_options(version_info_reader PRIVATE ${OSKAVEL_WINDOWS_LINK})
target_link_libraries(version_info_reader PRIVATE version)
set_target_properties(version_info_reader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The benchmark's floor: a program that does nothing, built exactly as the
# utility is. Only bench/run.sh asks for it.
add_executable(empty_console EXCLUDE_FROM_ALL bench/empty_main.cpp src/app/oskavel.rc)
target_include_directories(empty_console PRIVATE src/app ${CMAKE_BINARY_DIR}/generated)
target_compile_options(empty_console PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${OSKAVEL_WINDOWS_COMPILE}>)
target_link_options(empty_console PRIVATE ${OSKAVEL_WINDOWS_LINK})
set_target_properties(empty_console PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The download: for the shipped 32-bit build only, a zip of the two exes, the
# README and the guides beside it, the batch recipes, the PowerShell module
# and detection scripts, the editions'
# reference, the license, the changelog, the build-info file and their
# checksums in sha256sum's own format, so that
# after unzipping `sha256sum -c SHA256SUMS` checks what arrived; beside the
# zip, the source archive it was built from.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(OSKAVEL_PACKAGE oskavel-${OSKAVEL_VERSION}-win32)
  set(OSKAVEL_SOURCE_ARCHIVE oskavel-${OSKAVEL_VERSION}-src.tar.gz)
  install(TARGETS oskavel oskavel-table RUNTIME DESTINATION .)

  # The text files go out with CR LF line ends, which every Notepad shows as
  # lines (before Windows 10 1809 it shows LF text as one long line); the
  # source tree keeps LF. The documents lose the markers their tests use,
  # which Notepad would show; the build-info file says which source and which
  # Debian packages made this zip, what a rebuild needs to give the same
  # bytes. The recipes ship byte for byte as the source keeps them, already
  # CR LF: an admin deploys those files as they are. The sums are of the
  # installed copies, so the file vouches for what is packed, and is itself
  # written the same way.
  install(CODE "set(OSKAVEL_SOURCE_DIR [[${CMAKE_SOURCE_DIR}]])
    set(OSKAVEL_SHIPPED_DOCUMENT_COMMAND [[${PYTHON3_INTERPRETER}]]
      [[${CMAKE_SOURCE_DIR}/cmake/shipped_document.py]])
    set(OSKAVEL_BUILD_INFO_COMMAND [[${PYTHON3_INTERPRETER}]] [[${CMAKE_SOURCE_DIR}/cmake/build_info.py]]
      [[${CMAKE_SOURCE_DIR}]] [[${OSKAVEL_VERSION}]] [[${OSKAVEL_SOURCE_ARCHIVE}]]
      [[${CMAKE_CXX_COMPILER}]] [[${CMAKE_RC_COMPILER}]] [[${CMAKE_COMMAND}]] [[${CMAKE_CPACK_COMMAND}]]
      [[${CMAKE_ROOT}/Modules/CPack.cmake]] [[${CMAKE_MAKE_PROGRAM}]])")
  install(CODE [[
    set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(documents README.md guides/batch-files.md guides/fleet.md guides/powershell.md
      guides/trusting-the-download.md guides/reference.md EDITIONS.md LICENSE CHANGELOG.md)
    set(recipes 64-bit.cmd in-a-batch-file.cmd inventory.cmd oskavel-line.cmd patch-level.cmd role.cmd
      server-core.cmd summary-line.cmd vista.cmd windows-11.cmd windows-names.txt)
    # The PowerShell module and detection scripts, byte for byte as the
    # source keeps them: UTF-8 with a BOM and CR LF, as Windows PowerShell 5.1
    # reads them.
    set(powershell Oskavel/Oskavel.psd1 Oskavel/Oskavel.psm1 configmgr-windows-11.ps1 intune-patch-level.ps1)
    file(MAKE_DIRECTORY "${dir}/guides" "${dir}/recipes" "${dir}/powershell/Oskavel")
    foreach(name IN LISTS powershell)
      file(COPY_FILE "${OSKAVEL_SOURCE_DIR}/powershell/${name}" "${dir}/powershell/${name}")
    endforeach()
    list(TRANSFORM powershell PREPEND powershell/)
    # The exes and the PowerShell files signed, before the sums, so that
    # they are of what ships.
    include("${OSKAVEL_SOURCE_DIR}/cmake/sign_exe.cmake")
    foreach(name IN LISTS recipes)
      file(COPY_FILE "${OSKAVEL_SOURCE_DIR}/recipes/${name}" "${dir}/recipes/${name}")
    endforeach()
    list(TRANSFORM recipes PREPEND recipes/)
    foreach(name IN LISTS documents)
      execute_process(COMMAND ${OSKAVEL_SHIPPED_DOCUMENT_COMMAND}
        "${OSKAVEL_SOURCE_DIR}/${name}" "${dir}/${name}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "The shipped ${name} could not be written (${status})")
      endif()
    endforeach()
    list(INSERT OSKAVEL_BUILD_INFO_COMMAND 2 "${dir}/BUILDINFO.txt")
    execute_process(COMMAND ${OSKAVEL_BUILD_INFO_COMMAND} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "BUILDINFO.txt could not be written (${status})")
    endif()
    set(sums "")
    foreach(name oskavel.exe oskavel-table.exe ${documents} ${recipes} ${powershell} BUILDINFO.txt)
      file(SHA256 "${dir}/${name}" sum)
      string(APPEND sums "${sum}  ${name}\n")
    endforeach()
    string(REPLACE "\n" "\r\n" sums "${sums}")
    file(WRITE "${dir}/SHA256SUMS" "${sums}")
  ]])

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME oskavel)
  set(CPACK_PACKAGE_VERSION ${OSKAVEL_VERSION})
  set(CPACK_PACKAGE_FILE_NAME ${OSKAVEL_PACKAGE})
  # The files at the top of the zip, where sha256sum -c expects them.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # Entry times, order and modes fixed after CPack has made the zip, and
  # the source archive written beside it.
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/reproducible_package.cmake)
  set(CPACK_OSKAVEL_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(CPACK_OSKAVEL_SOURCE_ARCHIVE ${OSKAVEL_SOURCE_ARCHIVE})
  set(CPACK_OSKAVEL_SOURCE_TOP oskavel-${OSKAVEL_VERSION})
  set(CPACK_OSKAVEL_PYTHON ${PYTHON3_INTERPRETER})  # the interpreter alone: CPack passes it on whole
  include(CPack)
endif()

include(${CMAKE_SOURCE_DIR}/tests/wine/tests.cmake)
