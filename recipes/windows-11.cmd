@echo off
rem windows-11.cmd: is this Windows 11 or later? Yes for a workstation of
rem version 10.0 with build 22000 or more, or of a later version; servers of
rem that era, such as Server 2025, answer no. Reads oskavel.exe beside this
rem file. Prints "Windows 11 or later: yes" or "... no". Parameters: none.
rem Exit status: 0.
SETLOCAL ENABLEEXTENSIONS
set __PURPOSE=
set __VER.MAJOR=0
set __VER.BUILD=0
FOR /F "tokens=1-12 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do (
   set __PURPOSE=%%J
   set __VER.MAJOR=%%M
   set __VER.BUILD=%%O
)
rem The check of summary-line.cmd belongs here.
set __WIN11=no
IF "%__PURPOSE%"=="WKS" (
   IF %__VER.MAJOR% GTR 10 set __WIN11=yes
   IF %__VER.MAJOR% EQU 10 IF %__VER.BUILD% GEQ 22000 set __WIN11=yes
)
echo Windows 11 or later: %__WIN11%
