@echo off
rem summary-line.cmd: did oskavel.exe print a summary line and nothing
rem else? One line, SP as its seventh word, a twelfth word and no
rem thirteenth, numbers where the line has numbers, and a run that ended
rem with status 0; oskavel-line.cmd beside this file finds the exe (beside
rem it, one folder up, or on the PATH) and checks. Prints "Summary line:
rem yes", or "Summary line: no, " and why not. Parameters: none.
rem Exit status: 0 for a summary line, 1 otherwise, 2 for a folder it
rem refuses (its path holds a percent sign or a caret, which call would
rem read again). After a yes, the eleven variables of the help's batch code
rem hold the line's words, and __PATCH_LEVEL, __VERSION_NAME, __EDITION_ID
rem and __WINDOWS_NAME what oskavel-line.cmd says of them: put your own IF
rem lines at the end of this file.
SETLOCAL ENABLEEXTENSIONS DISABLEDELAYEDEXPANSION
set "__WHY=no oskavel-line.cmd beside this file"
rem call reads the path of this folder a second time, where a percent
rem sign names a variable (and Windows doubles a caret); Wine's cmd.exe
rem reads it again already here and then names a folder that does not
rem hold this file. Such a folder is refused rather than read wrongly.
set __REFUSED=
FOR /F "tokens=2 delims=%%^" %%C in ("x%~dp0x") do set __REFUSED=yes
IF NOT EXIST "%~f0" set __REFUSED=yes
IF DEFINED __REFUSED (
   >&2 echo summary-line: refused: the path of its folder holds %% or ^^, which call reads again
   exit /b 2
)
call "%~dp0oskavel-line.cmd"
IF ERRORLEVEL 1 (
   echo Summary line: no, %__WHY%
   exit /b 1
)
echo Summary line: yes
rem Your IF lines go here: the eleven variables hold the line's words.
