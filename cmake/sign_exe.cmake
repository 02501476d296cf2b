# Run by the install step, and so by cpack, between installing the exes
# (oskavel.exe and oskavel-table.exe) and writing SHA256SUMS:
# scripts/sign-exe.sh signs each installed copy when the publisher's
# environment names a key, and says that it stays unsigned when none does.
# The built exes stay as built, so that the tests and the reproducible
# rebuild see the unsigned ones.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(exe oskavel.exe oskavel-table.exe)
  execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/sign-exe.sh" "${folder}/${exe}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    # CPack installs into OUTPUT/_CPack_Packages/SYSTEM/GENERATOR/PACKAGE. A zip
    # of that name left by an earlier run, perhaps unsigned, would otherwise
    # stay where this run's signed one was expected.
    if(folder MATCHES "^(.*)/_CPack_Packages/[^/]+/[^/]+/([^/]+)$")
      file(REMOVE "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.zip" "${folder}.zip")
    endif()
    message(FATAL_ERROR "Signing ${folder}/${exe} failed (status ${status}); no package is made.")
  endif()
endforeach()
