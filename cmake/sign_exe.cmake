# Included by the install step, and so by cpack, once the exes (oskavel.exe
# and oskavel-table.exe) and the PowerShell module and scripts are installed
# and before SHA256SUMS is written: scripts/sign-exe.sh signs each installed
# copy when the publisher's environment names a key, and says that it stays
# unsigned when none does. A script that Windows PowerShell runs under the
# AllSigned policy, or from a share under RemoteSigned, must carry the
# publisher's signature as the exes do; osslsigncode writes it as the
# comment block at the script's end, keeping its BOM and CR LF. The built
# exes and the source's scripts stay as they are, so that the tests and the
# reproducible rebuild see the unsigned ones.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB_RECURSE scripts RELATIVE "${folder}" "${folder}/powershell/*.ps1" "${folder}/powershell/*.psm1"
  "${folder}/powershell/*.psd1")
list(SORT scripts)
# osslsigncode learnt PowerShell scripts after Debian 12's 2.5, which calls
# them an unrecognized file type; asked of the first script, with no key
# needed. Where it cannot sign them the scripts ship unsigned and the step
# says so, rather than stopping a release whose exes it can sign.
if(scripts)
  list(GET scripts 0 probe)
  execute_process(COMMAND osslsigncode verify -in "${folder}/${probe}"
    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE ignored)
  if(said MATCHES "Unrecognized file type")
    message("sign_exe: the PowerShell files stay unsigned: this osslsigncode cannot sign "
      "PowerShell scripts (2.9 can; Debian 12's 2.5 cannot)")
    set(scripts "")
  endif()
endif()
foreach(file oskavel.exe oskavel-table.exe ${scripts})
  execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/sign-exe.sh" "${folder}/${file}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    # CPack installs into OUTPUT/_CPack_Packages/SYSTEM/GENERATOR/PACKAGE. A zip
    # of that name left by an earlier run, perhaps unsigned, would otherwise
    # stay where this run's signed one was expected.
    if(folder MATCHES "^(.*)/_CPack_Packages/[^/]+/[^/]+/([^/]+)$")
      file(REMOVE "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.zip" "${folder}.zip")
    endif()
    message(FATAL_ERROR "Signing ${folder}/${file} failed (status ${status}); no package is made.")
  endif()
endforeach()
