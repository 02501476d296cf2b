@echo off
SETLOCAL ENABLEEXTENSIONS
set __SHARE=%~1
IF "%__SHARE%"=="" set __SHARE=\\fileserver\oskavel$
set __ROW=NONE
FOR /F "tokens=1-13 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do (
   set __ROW=NONE
   IF "%%P"=="SP" IF NOT "%%U"=="" IF "%%V"=="" set __ROW=%%J,%%K,%%L,%%M,%%N,%%O,%%P,%%Q,%%R,%%S,%%T,%%U
)
set __LINE="%COMPUTERNAME%","%DATE%",%__ROW%
set __NEW=%__SHARE%\%COMPUTERNAME%.new
rem The row goes to a name of its own first and replaces the machine's file
rem only once it reads back whole, so a full or unwritable share never
rem leaves an empty or cut file in its place.
del "%__NEW%" 2>nul
echo %__LINE%> "%__NEW%"
rem END after the file shows its line end: a row cut short runs into it.
set __LINES=0
set __BACK=
set __LAST=
FOR /F "usebackq delims=" %%L in (`type "%__NEW%" 2^>nul ^& echo END`) do (
   set /a __LINES+=1
   IF NOT DEFINED __BACK set "__BACK=%%L"
   set "__LAST=%%L"
)
IF NOT %__LINES%==2 goto :not_written
IF NOT "%__LAST%"=="END" goto :not_written
IF NOT "%__BACK:"=#%"=="%__LINE:"=#%" goto :not_written
move /y "%__NEW%" "%__SHARE%\%COMPUTERNAME%.txt" >nul
IF EXIST "%__NEW%" goto :not_written
exit /b 0
:not_written
del "%__NEW%" 2>nul
echo inventory: could not write the row of %COMPUTERNAME% to %__SHARE%>&2
exit /b 1
