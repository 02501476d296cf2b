@echo off
rem in-a-batch-file.cmd: the help's batch code as a batch file of your own
rem uses it: oskavel-line.cmd beside this file finds oskavel.exe, reads its
rem line and sets the help's eleven variables, or says on standard error why
rem there is no summary line. Prints "Windows 10 or later" on those Windows.
rem Parameters: none.
rem Exit status: 1 when no summary line was read, 2 for a folder it refuses
rem (its path holds a percent sign or a caret, which call would read
rem again), 0 otherwise.
SETLOCAL ENABLEEXTENSIONS DISABLEDELAYEDEXPANSION
rem call reads the path of this folder a second time, where a percent
rem sign names a variable (and Windows doubles a caret); Wine's cmd.exe
rem reads it again already here and then names a folder that does not
rem hold this file. Such a folder is refused rather than read wrongly.
set __REFUSED=
FOR /F "tokens=2 delims=%%^" %%C in ("x%~dp0x") do set __REFUSED=yes
IF NOT EXIST "%~f0" set __REFUSED=yes
IF DEFINED __REFUSED (
   >&2 echo in-a-batch-file: refused: the path of its folder holds %% or ^^, which call reads again
   exit /b 2
)
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 exit /b 1
IF %__VER.MAJOR% GEQ 10 echo Windows 10 or later
exit /b 0
