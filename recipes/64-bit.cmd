@echo off
rem 64-bit.cmd: is this a 64-bit Windows? The line names the machine's own
rem architecture, also for the 32-bit oskavel.exe beside this file; Windows
rem 10 on ARM tells it x86 and so answers no. Prints "64-bit Windows: yes"
rem or "... no". Parameters: none.
rem Exit status: 0.
SETLOCAL ENABLEEXTENSIONS
set __ARCH=
FOR /F "tokens=2 usebackq" %%K in (`call "%~dp0oskavel.exe" /batch`) do set __ARCH=%%K
rem The check of summary-line.cmd belongs here.
set __64BIT=no
IF "%__ARCH%"=="AMD64" set __64BIT=yes
IF "%__ARCH%"=="ia64" set __64BIT=yes
echo 64-bit Windows: %__64BIT%
