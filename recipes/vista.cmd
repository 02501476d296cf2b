@echo off
SETLOCAL ENABLEEXTENSIONS
set __VER.MAJOR=0
FOR /F "tokens=4 usebackq" %%M in (`call "%~dp0oskavel.exe" /batch`) do set __VER.MAJOR=%%M
rem The check of the summary-line recipe belongs here.
set __VISTA=no
IF %__VER.MAJOR% GEQ 6 set __VISTA=yes
echo Vista or later: %__VISTA%
