@echo off
rem in-a-batch-file.cmd: the help's batch code as a batch file of your own
rem uses it: oskavel-line.cmd beside this file finds oskavel.exe, reads its
rem line and sets the help's eleven variables, or says on standard error why
rem there is no summary line. Prints "Windows 10 or later" on those Windows.
rem Parameters: none.
rem Exit status: 1 when no summary line was read, 0 otherwise.
SETLOCAL ENABLEEXTENSIONS
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 exit /b 1
IF %__VER.MAJOR% GEQ 10 echo Windows 10 or later
exit /b 0
