@echo off
rem vista.cmd: is this Windows Vista or later (version 6 or more, where the
rem product type and the editions exist)? Reads oskavel.exe beside this file.
rem Prints "Vista or later: yes" or "... no". Parameters: none.
rem Exit status: 0.
SETLOCAL ENABLEEXTENSIONS
set __VER.MAJOR=0
FOR /F "tokens=4 usebackq" %%M in (`call "%~dp0oskavel.exe" /batch`) do set __VER.MAJOR=%%M
rem The check of summary-line.cmd belongs here.
set __VISTA=no
IF %__VER.MAJOR% GEQ 6 set __VISTA=yes
echo Vista or later: %__VISTA%
