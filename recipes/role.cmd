@echo off
rem role.cmd: is this machine a workstation, a server or a domain
rem controller? Windows Home Server counts as a server. Reads the line
rem through oskavel-line.cmd beside this file. Prints "Role: workstation",
rem "Role: server", "Role: domain controller", or "Role: unknown" for a
rem product type the line does not name (UNK) and when there is no summary
rem line to read (oskavel-line.cmd says why on standard error).
rem Parameters: none.
rem A folder whose path holds a percent sign or a caret is refused: it
rem answers unknown and says why on standard error.
rem Exit status: 0 a role, 2 unknown.
SETLOCAL ENABLEEXTENSIONS DISABLEDELAYEDEXPANSION
rem call reads the path of this folder a second time, where a percent
rem sign names a variable (and Windows doubles a caret); Wine's cmd.exe
rem reads it again already here and then names a folder that does not
rem hold this file. Such a folder is refused rather than read wrongly.
set __REFUSED=
FOR /F "tokens=2 delims=%%^" %%C in ("x%~dp0x") do set __REFUSED=yes
IF NOT EXIST "%~f0" set __REFUSED=yes
IF DEFINED __REFUSED (
   >&2 echo role: refused: the path of its folder holds %% or ^^, which call reads again
   goto :unknown
)
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 goto :unknown
set __ROLE=
IF "%__PURPOSE%"=="WKS" set __ROLE=workstation
IF "%__PURPOSE%"=="SVR" set __ROLE=server
IF "%__PURPOSE%"=="WHS" set __ROLE=server
IF "%__PURPOSE%"=="SDC" set __ROLE=domain controller
IF NOT DEFINED __ROLE goto :unknown
echo Role: %__ROLE%
exit /b 0
:unknown
echo Role: unknown
exit /b 2
