@echo off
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
