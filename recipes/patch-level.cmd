@echo off
rem patch-level.cmd: the version with its patch level (the update build
rem revision, UBR) and its version name (DisplayVersion, or ReleaseId) from
rem the registry, as "Version: 10.0.26100.2605 (24H2)". Says "no patch
rem level" or "no version name" where the registry lacks them. Reads the
rem line and the values through oskavel-line.cmd beside this file; without
rem a summary line, and for a folder it refuses, it prints "Version:
rem unknown" (saying why on standard error).
rem Parameters: none.
rem Exit status: 0 a version, 2 unknown.
SETLOCAL ENABLEEXTENSIONS DISABLEDELAYEDEXPANSION
rem call reads the path of this folder a second time, where a percent
rem sign names a variable (and Windows doubles a caret); Wine's cmd.exe
rem reads it again already here and then names a folder that does not
rem hold this file. Such a folder is refused rather than read wrongly.
set __REFUSED=
FOR /F "tokens=2 delims=%%^" %%C in ("x%~dp0x") do set __REFUSED=yes
IF NOT EXIST "%~f0" set __REFUSED=yes
IF DEFINED __REFUSED (
   >&2 echo patch-level: refused: the path of its folder holds %% or ^^, which call reads again
   goto :unknown
)
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 goto :unknown
rem oskavel-line.cmd keeps a version name only when it is letters and
rem digits: what the registry holds never reaches the command line.
set "__NAME=%__VERSION_NAME%"
IF NOT DEFINED __NAME set __NAME=no version name
set "__SHOWN=%__VER.MAJOR%.%__VER.MINOR%.%__VER.BUILD%.%__PATCH_LEVEL% (%__NAME%)"
IF NOT DEFINED __PATCH_LEVEL set "__SHOWN=%__VER.MAJOR%.%__VER.MINOR%.%__VER.BUILD% (%__NAME%; no patch level)"
echo Version: %__SHOWN%
exit /b 0
:unknown
echo Version: unknown
exit /b 2
