@echo off
rem summary-line.cmd: did oskavel.exe, beside this file, print a summary
rem line and nothing else? One line, SP as its seventh word, a twelfth word
rem and no thirteenth. Prints "Summary line: yes", or "Summary line: no, "
rem and why not. Parameters: none.
rem Exit status: 0 for a summary line, 1 otherwise. After a yes, the eleven
rem variables of the help's batch code hold the line's words: put your own
rem IF lines at the end of this file.
SETLOCAL ENABLEEXTENSIONS
set __LINES=0
set __SP=
set __UITYPE=
set __EXTRA=
FOR /F "tokens=1-13 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do (
   set /a __LINES+=1
   set __PURPOSE=%%J
   set __ARCH=%%K
   set __PLATFORM=%%L
   set __VER.MAJOR=%%M
   set __VER.MINOR=%%N
   set __VER.BUILD=%%O
   set __SP=%%P
   set __VSP.MAJOR=%%Q
   set __VSP.MINOR=%%R
   set __PURPOSE.DETAIL=%%S
   set __NAT_ED=%%T
   set __UITYPE=%%U
   set __EXTRA=%%V
)
set __WHY=
IF NOT "%__SP%"=="SP" set __WHY=its 7th word is not SP
IF "%__UITYPE%"=="" set __WHY=fewer than 12 words
IF DEFINED __EXTRA set __WHY=13 words
IF %__LINES% GTR 1 set __WHY=%__LINES% lines instead of one
IF %__LINES% EQU 0 set __WHY=no line at all
IF DEFINED __WHY (
   echo Summary line: no, %__WHY%
   exit /b 1
)
echo Summary line: yes
rem Your IF lines go here: the eleven variables hold the line's words.
