@echo off
SETLOCAL ENABLEEXTENSIONS
set __ARCH=
FOR /F "tokens=2 usebackq" %%K in (`call "%~dp0oskavel.exe" /batch`) do set __ARCH=%%K
rem The check of the summary-line recipe belongs here.
set __64BIT=no
IF "%__ARCH%"=="AMD64" set __64BIT=yes
IF "%__ARCH%"=="ia64" set __64BIT=yes
echo 64-bit Windows: %__64BIT%
