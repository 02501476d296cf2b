@echo off
rem vista.cmd: is this Windows Vista or later (version 6 or more, where the
rem product type and the editions exist)? Reads the line through
rem oskavel-line.cmd beside this file. Prints "Vista or later: yes",
rem "... no", or "... unknown" when there is no summary line to read
rem (oskavel-line.cmd says why on standard error). Parameters: none.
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
   >&2 echo vista: refused: the path of its folder holds %% or ^^, which call reads again
   goto :unknown
)
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 goto :unknown
IF %__VER.MAJOR% GEQ 6 (
   echo Vista or later: yes
   exit /b 0
)
echo Vista or later: no
exit /b 1
:unknown
echo Vista or later: unknown
exit /b 2
