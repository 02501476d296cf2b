@echo off
rem patch-level.cmd: the version with its patch level (the update build
rem revision, UBR) and its version name (DisplayVersion, or ReleaseId) from
rem the registry, as "Version: 10.0.26100.2605 (24H2)". Says "no patch level"
rem or "no version name" where the registry lacks them, and "unknown" for
rem the version when oskavel.exe beside this file gave no line.
rem Parameters: none.
rem Exit status: 0.
SETLOCAL ENABLEEXTENSIONS
set __VER=
FOR /F "tokens=1-12 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do set __VER=%%M.%%N.%%O
rem The check of summary-line.cmd belongs here.
set __VIEW=
IF DEFINED PROCESSOR_ARCHITEW6432 set __VIEW=/reg:64
set __UBR=
set __NAME=
set __RELEASE=
FOR /F "tokens=1,2,*" %%A in ('reg query "HKLM\Software\Microsoft\Windows NT\CurrentVersion" %__VIEW% 2^>nul') do (
   IF "%%A"=="UBR" set /a __UBR=%%C
   IF "%%A"=="DisplayVersion" set __NAME=%%C
   IF "%%A"=="ReleaseId" set __RELEASE=%%C
)
IF NOT DEFINED __NAME set __NAME=%__RELEASE%
IF NOT DEFINED __NAME set __NAME=no version name
set __SHOWN=%__VER%.%__UBR% (%__NAME%)
IF NOT DEFINED __UBR set __SHOWN=%__VER% (%__NAME%; no patch level)
IF NOT DEFINED __VER set __SHOWN=unknown (%__NAME%)
echo Version: %__SHOWN%
