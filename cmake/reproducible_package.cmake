# Run by CPack once the zip is made: restamps it with the source's moment,
# so that the same source gives the same download wherever and whenever it
# is packed, and writes the source archive beside it. The moment is the
# commit's time in a git checkout, the one the archive carries in an
# unpacked source archive, and SOURCE_DATE_EPOCH when that is set
# (cmake/source_state.py).

# A zip that could not be restamped is removed, so that no download made
# from the moment of packing is left where the fixed one belongs.
function(oskavel_package_failed message)
  file(REMOVE ${CPACK_PACKAGE_FILES})
  message(FATAL_ERROR "${message}")
endfunction()

set(scripts "${CPACK_OSKAVEL_SOURCE_DIR}/cmake")
execute_process(COMMAND "${CPACK_OSKAVEL_PYTHON}" "${scripts}/source_state.py" "${CPACK_OSKAVEL_SOURCE_DIR}"
  OUTPUT_VARIABLE state ERROR_VARIABLE state_error RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT state MATCHES "\nSOURCE_DATE_EPOCH ([0-9]+)\n")
  oskavel_package_failed("No moment for the package's entries: ${state_error}")
endif()
set(epoch "${CMAKE_MATCH_1}")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${CPACK_OSKAVEL_PYTHON}" "${scripts}/reproducible_zip.py"
    "${package}" "${epoch}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    oskavel_package_failed("Could not restamp ${package}")
  endif()
endforeach()

# The source archive comes from git's list of tracked files: an unpacked
# archive, which has no git, rebuilds the exe and the zip but not itself.
# CPack still holds the zip in its own folder; the archive goes straight to
# where CPack puts the zip next.
set(archive "${CPACK_PACKAGE_DIRECTORY}/${CPACK_OSKAVEL_SOURCE_ARCHIVE}")
if(NOT state MATCHES "\norigin git\n")
  file(REMOVE "${archive}")
  message(STATUS "No source archive: ${CPACK_OSKAVEL_SOURCE_DIR} is not a git checkout")
else()
  execute_process(COMMAND "${CPACK_OSKAVEL_PYTHON}" "${scripts}/source_archive.py"
    "${CPACK_OSKAVEL_SOURCE_DIR}" "${archive}" "${CPACK_OSKAVEL_SOURCE_TOP}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    oskavel_package_failed("Could not write the source archive ${archive}")
  endif()
  message(STATUS "Source archive ${archive} generated.")
endif()
