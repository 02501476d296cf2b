# The version a build carries, read from the changelog: while its
# [Unreleased] section lists changes, the build is not a release and says so
# (project()'s version with "-dev", and the pre-release flag); once that
# section is empty, the build is the release of project()'s version, which
# must then be the changelog's newest dated section. Two different zips can
# then never carry one plain version.
#
# Included by CMakeLists.txt; also runs on its own, so that the changelog
# test can try it on small changelogs:
#   cmake -DCHANGELOG=FILE -DPROJECT_VERSION=X.Y.Z -P cmake/release_version.cmake
# prints "-- version V prerelease 0|1", or fails saying why.

# Sets VERSION_VAR to the build's version and PRERELEASE_VAR to 1 or 0;
# stops the configure when project() and the changelog disagree.
function(oskavel_release_version changelog project_version version_var prerelease_var)
  # Read whole and searched with patterns, not split into a CMake list: a
  # line holding a semicolon or an unmatched bracket would cut such a list
  # in the wrong places.
  file(READ "${changelog}" text)
  string(REPLACE "\r\n" "\n" text "\n${text}\n")
  set(date "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]")
  set(newest_release "")
  if(text MATCHES "\n## \\[([0-9]+(\\.[0-9]+)*)\\] - ${date}[ \t]*\n")
    set(newest_release "${CMAKE_MATCH_1}")
  endif()
  # The [Unreleased] section runs to the next heading of its level; its
  # entries are list items, while its "### Added" headings alone are none.
  set(unreleased_entries 0)
  string(FIND "${text}" "\n## [Unreleased]\n" start)
  if(start GREATER_EQUAL 0)
    string(SUBSTRING "${text}" ${start} -1 section)
    string(SUBSTRING "${section}" 1 -1 section)
    string(FIND "${section}" "\n## " next)
    if(next GREATER_EQUAL 0)
      string(SUBSTRING "${section}" 0 ${next} section)
    endif()
    if(section MATCHES "\n[-*] ")
      set(unreleased_entries 1)
    endif()
  endif()

  get_filename_component(name "${changelog}" NAME)
  if(unreleased_entries GREATER 0)
    if(NOT newest_release STREQUAL "" AND NOT project_version VERSION_GREATER newest_release)
      message(FATAL_ERROR "${name} lists changes under [Unreleased], so this build leads to the "
        "next release, but project() says ${project_version} and ${newest_release} is already "
        "released: raise project()'s version to the release being prepared.")
    endif()
    set(${version_var} "${project_version}-dev" PARENT_SCOPE)
    set(${prerelease_var} 1 PARENT_SCOPE)
  else()
    if(newest_release STREQUAL "")
      message(FATAL_ERROR "${name} has no changes under [Unreleased] and no dated release "
        "section: a release of ${project_version} needs its section "
        "'## [${project_version}] - YYYY-MM-DD'.")
    endif()
    if(NOT newest_release STREQUAL project_version)
      message(FATAL_ERROR "${name} has no changes under [Unreleased], so this build is a "
        "release, but its newest release section is ${newest_release} while project() says "
        "${project_version}: a release's version must be its newest dated section.")
    endif()
    set(${version_var} "${project_version}" PARENT_SCOPE)
    set(${prerelease_var} 0 PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  oskavel_release_version("${CHANGELOG}" "${PROJECT_VERSION}" version prerelease)
  message(STATUS "version ${version} prerelease ${prerelease}")
endif()
