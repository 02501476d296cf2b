@echo off
rem patch-level.cmd: the version with its patch level (the update build
rem revision, UBR) and its version name (DisplayVersion, or ReleaseId) from
rem the registry, as "Version: 10.0.26100.2605 (24H2)". Says "no patch level"
rem or "no version name" where the registry lacks them. Reads the line
rem through oskavel-line.cmd beside this file; without a summary line it
rem prints "Version: unknown" (oskavel-line.cmd says why on standard error).
rem Parameters: none.
rem Exit status: 0 a version, 2 unknown.
SETLOCAL ENABLEEXTENSIONS
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 (
   echo Version: unknown
   exit /b 2
)
set __VER=%__VER.MAJOR%.%__VER.MINOR%.%__VER.BUILD%
set __VIEW=
IF DEFINED PROCESSOR_ARCHITEW6432 set __VIEW=/reg:64
set __UBR=
set __NAME=
set __RELEASE=
FOR /F "tokens=1,2,*" %%A in ('reg query "HKLM\Software\Microsoft\Windows NT\CurrentVersion" %__VIEW% 2^>nul') do (
   IF "%%A"=="UBR" IF "%%B"=="REG_DWORD" set /a __UBR=%%C
   IF "%%A"=="DisplayVersion" set "__NAME=%%C"
   IF "%%A"=="ReleaseId" set "__RELEASE=%%C"
)
IF NOT DEFINED __NAME set "__NAME=%__RELEASE%"
rem The name is shown only when it is letters and digits: what the registry
rem holds is written by others and must not reach the command line. Its
rem quotes go first, so that the check below sees it whole. eol=A: a
rem line whose first character after the letters and digits is ; (the
rem default eol) would be skipped as a comment and the value kept. (Wine's
rem cmd.exe, given an eol, runs the loop once with no token at all.)
IF DEFINED __NAME set "__NAME=%__NAME:"=%"
IF DEFINED __NAME FOR /F "eol=A delims=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789" %%X in ("A%__NAME%") do IF NOT "%%X"=="" set __NAME=
IF NOT DEFINED __NAME set __NAME=no version name
set "__SHOWN=%__VER%.%__UBR% (%__NAME%)"
IF NOT DEFINED __UBR set "__SHOWN=%__VER% (%__NAME%; no patch level)"
echo Version: %__SHOWN%
exit /b 0
