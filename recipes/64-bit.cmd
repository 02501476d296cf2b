@echo off
rem 64-bit.cmd: is this a 64-bit Windows? The line names the machine's own
rem architecture, also for the 32-bit oskavel.exe; Windows 10 on ARM tells
rem it x86 and so answers no. Reads the line through oskavel-line.cmd beside
rem this file. Prints "64-bit Windows: yes" (AMD64, ia64), "... no" (x86),
rem or "... unknown" for an architecture Windows does not name, and when
rem there is no summary line to read (oskavel-line.cmd says why on standard
rem error). Parameters: none.
rem A folder whose path holds a percent sign or a caret is refused: it
rem answers unknown and says why on standard error.
rem Exit status: 0 yes, 1 no, 2 unknown.
SETLOCAL ENABLEEXTENSIONS DISABLEDELAYEDEXPANSION
rem call reads the path of this folder a second time, where a percent
rem sign names a variable (and Windows doubles a caret); Wine's cmd.exe
rem reads it again already here and then names a folder that does not
rem hold this file. Such a folder is refused rather than read wrongly.
set __REFUSED=
FOR /F "tokens=2 delims=%%^" %%C in ("x%~dp0x") do set __REFUSED=yes
IF NOT EXIST "%~f0" set __REFUSED=yes
IF DEFINED __REFUSED (
   >&2 echo 64-bit: refused: the path of its folder holds %% or ^^, which call reads again
   goto :unknown
)
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 goto :unknown
IF "%__ARCH%"=="AMD64" goto :yes
IF "%__ARCH%"=="ia64" goto :yes
IF NOT "%__ARCH%"=="x86" goto :unknown
echo 64-bit Windows: no
exit /b 1
:yes
echo 64-bit Windows: yes
exit /b 0
:unknown
echo 64-bit Windows: unknown
exit /b 2
