@echo off
SETLOCAL ENABLEEXTENSIONS
set __VER=
FOR /F "tokens=1-12 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do set __VER=%%M.%%N.%%O
rem The check of the summary-line recipe belongs here.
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
