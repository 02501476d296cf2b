@echo off
rem windows-11.cmd: is this Windows 11 or later? Yes for a workstation of
rem version 10.0 with build 22000 or more, or of a later version; servers of
rem that era, such as Server 2025, answer no. Reads the line through
rem oskavel-line.cmd beside this file. Prints "Windows 11 or later: yes",
rem "... no", or "... unknown" when there is no summary line to read
rem (oskavel-line.cmd says why on standard error) or the line's product
rem type is UNK on such a build. Parameters: none.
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
   >&2 echo windows-11: refused: the path of its folder holds %% or ^^, which call reads again
   goto :unknown
)
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 goto :unknown
set __NEWER=no
IF %__VER.MAJOR% GTR 10 set __NEWER=yes
IF %__VER.MAJOR% EQU 10 IF %__VER.BUILD% GEQ 22000 set __NEWER=yes
rem Servers of these builds (2022, 2025) are no Windows 11: a product type
rem the program could not name leaves it open.
IF "%__PURPOSE%"=="UNK" IF "%__NEWER%"=="yes" goto :unknown
set __WIN11=no
IF "%__PURPOSE%"=="WKS" set __WIN11=%__NEWER%
echo Windows 11 or later: %__WIN11%
IF "%__WIN11%"=="yes" exit /b 0
exit /b 1
:unknown
echo Windows 11 or later: unknown
exit /b 2
