# Run by CPack once the zip is made: restamps it with the commit's time, so
# that the same commit gives the same download wherever and whenever it is
# packed. SOURCE_DATE_EPOCH, when set, names the moment instead.

# A zip that could not be restamped is removed, so that no download made
# from the moment of packing is left where the fixed one belongs.
function(oskavel_package_failed message)
  file(REMOVE ${CPACK_PACKAGE_FILES})
  message(FATAL_ERROR "${message}")
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${CPACK_OSKAVEL_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE git_error
    RESULT_VARIABLE git_status)
  if(NOT git_status EQUAL 0)
    oskavel_package_failed("No commit time for the package's entries (git: ${git_status} ${git_error}); "
      "set SOURCE_DATE_EPOCH to the release's moment in seconds since 1970.")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  oskavel_package_failed("SOURCE_DATE_EPOCH must be whole seconds since 1970, not '${epoch}'")
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${CPACK_OSKAVEL_PYTHON}" "${CPACK_OSKAVEL_SOURCE_DIR}/cmake/reproducible_zip.py"
    "${package}" "${epoch}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    oskavel_package_failed("Could not restamp ${package}")
  endif()
endforeach()
