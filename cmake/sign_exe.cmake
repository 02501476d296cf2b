# Run by the install step, and so by cpack, between installing oskavel.exe
# and writing SHA256SUMS: scripts/sign-exe.sh signs the installed copy when
# the publisher's environment names a key, and says that it stays unsigned
# when none does. The built exe stays as built, so that the tests and the
# reproducible rebuild see the unsigned one.
set(exe "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/oskavel.exe")
execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/sign-exe.sh" "${exe}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Signing ${exe} failed (status ${status}); no package is made.")
endif()
