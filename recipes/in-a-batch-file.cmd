@echo off
rem in-a-batch-file.cmd: the help's batch code, made to find oskavel.exe
rem beside this file wherever it is started from, and to stop when the
rem program printed nothing. Prints "Windows 10 or later" on those Windows.
rem Parameters: none.
rem Exit status: 1 when no line was read, 0 otherwise.
SETLOCAL ENABLEEXTENSIONS
set __VER.MAJOR=
FOR /F "tokens=1-12 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do (
   set __PURPOSE=%%J
   set __ARCH=%%K
   set __PLATFORM=%%L
   set __VER.MAJOR=%%M
   set __VER.MINOR=%%N
   set __VER.BUILD=%%O
   set __VSP.MAJOR=%%Q
   set __VSP.MINOR=%%R
   set __PURPOSE.DETAIL=%%S
   set __NAT_ED=%%T
   set __UITYPE=%%U
)
IF NOT DEFINED __VER.MAJOR (
   echo oskavel.exe printed nothing
   exit /b 1
)
IF %__VER.MAJOR% GEQ 10 echo Windows 10 or later
