@echo off
rem inventory.cmd: writes this machine's row to SHARE\%COMPUTERNAME%.txt:
rem its name, the date, the summary line's twelve words (NONE without a
rem summary line), the patch level (UBR), the version name (DisplayVersion,
rem else ReleaseId) and the edition id (EditionID), each empty where this
rem Windows has none, and last, for a NONE row, why there is no summary
rem line. oskavel-line.cmd beside this file reads all of it and says on
rem standard error why there is no line. Run it at startup on every machine.
rem Parameters: SHARE, the folder to write to (default \\fileserver\oskavel$).
rem Exit status: 0 the row of the line's words is in place; 2 a NONE row is
rem in place; 1 no row could be written, and the machine's earlier file
rem stays as it was.
SETLOCAL ENABLEEXTENSIONS DISABLEDELAYEDEXPANSION
rem The share and the computer name go in quotes wherever they are set or
rem named: Windows allows & ^ % ( ) in both.
set "__SHARE=%~1"
IF NOT DEFINED __SHARE set "__SHARE=\\fileserver\oskavel$"
rem call reads the path of this folder a second time, where a percent
rem sign names a variable (and Windows doubles a caret); Wine's cmd.exe
rem reads it again already here and then names a folder that does not
rem hold this file. Such a folder is refused rather than read wrongly.
set __REFUSED=
FOR /F "tokens=2 delims=%%^" %%C in ("x%~dp0x") do set __REFUSED=yes
IF NOT EXIST "%~f0" set __REFUSED=yes
IF DEFINED __REFUSED (
   >&2 echo inventory: refused: the path of its folder holds %% or ^^, which call reads again
   exit /b 1
)
set __OSKAVEL=
set __WHY=
call "%~dp0oskavel-line.cmd"
rem A reader that did not run sets neither: no row is better than a
rem NONE row that blames the machine.
IF NOT DEFINED __OSKAVEL IF NOT DEFINED __WHY (
   >&2 echo inventory: no oskavel-line.cmd beside this file
   exit /b 1
)
set __ROW=NONE
set __DONE=2
IF NOT DEFINED __WHY set __ROW=%__PURPOSE%,%__ARCH%,%__PLATFORM%,%__VER.MAJOR%,%__VER.MINOR%,%__VER.BUILD%,%__SP%,%__VSP.MAJOR%,%__VSP.MINOR%,%__PURPOSE.DETAIL%,%__NAT_ED%,%__UITYPE%
IF NOT DEFINED __WHY set __DONE=0
rem The date as this machine shows it, in any language, without what would
rem break the CSV file or start a formula in a spreadsheet. The dot in
rem front keeps the value defined while it is cut (cmd.exe reads a cut of
rem an empty variable as text), and goes last.
set "__DATE=.%DATE:"=%"
set "__DATE=%__DATE:,= %"
set "__DATE=%__DATE:	= %"
set "__DATE=%__DATE:#= %"
:date_start
IF "%__DATE:~1,1%"=="=" set "__DATE=.%__DATE:~2%" & goto :date_start
IF "%__DATE:~1,1%"=="+" set "__DATE=.%__DATE:~2%" & goto :date_start
IF "%__DATE:~1,1%"=="-" set "__DATE=.%__DATE:~2%" & goto :date_start
IF "%__DATE:~1,1%"=="@" set "__DATE=.%__DATE:~2%" & goto :date_start
set "__DATE=%__DATE:~1%"
rem __WHY is one of oskavel-line.cmd's own reasons: no quote, no comma.
set __LINE="%COMPUTERNAME%","%__DATE%",%__ROW%,"%__PATCH_LEVEL%","%__VERSION_NAME%","%__EDITION_ID%","%__WHY%"
set "__TXT=%__SHARE%\%COMPUTERNAME%.txt"
set __TRIES=0
rem The row goes to a name of its own first and replaces the machine's file
rem only once it reads back whole, so a full or unwritable share never
rem leaves an empty or cut file in its place. That name is new for each
rem try, and one that is taken (a file or a folder any machine may have
rem made, the one file it can create there) is passed over, so no other
rem machine can hold it up; it never ends in .txt, which the table reads.
rem Nothing here ever waits for an answer: no del of a folder, and stdin
rem from nul.
:write
set /a __TRIES+=1
set __PICKS=0
:pick
set /a __PICKS+=1
set "__NEW=%__SHARE%\%COMPUTERNAME%.%RANDOM%%RANDOM%.new"
IF EXIST "%__NEW%" IF %__PICKS% LSS 10 goto :pick
rem Ten names taken in a row: the last is another's, never removed here.
IF EXIST "%__NEW%" set "__NEW=" & goto :not_written
IF EXIST "%__TXT%\*" goto :not_written
echo %__LINE%> "%__NEW%"
rem END after the file shows its line end: a row cut short runs into it.
rem (Its text is not compared with the row: cmd.exe may read back a date
rem of another script in another code page than it wrote it.)
set __LINES=0
set __LAST=
rem The cmd.exe of FOR /F reads its line once more: the names reach it
rem through its environment, where none of their signs is read again.
FOR /F "usebackq delims=" %%L in (`type "%%__NEW%%" 2^>nul ^<nul ^& echo END`) do (
   set /a __LINES+=1
   set "__LAST=%%L"
)
IF NOT %__LINES%==2 goto :not_written
IF NOT "%__LAST%"=="END" goto :not_written
move /y "%__NEW%" "%__TXT%" >nul 2>nul <nul
IF EXIST "%__NEW%" goto :not_written
exit /b %__DONE%
:not_written
IF DEFINED __NEW IF NOT EXIST "%__NEW%\*" del /f /q "%__NEW%" >nul 2>nul <nul
rem Another run for this machine at the same moment (a startup script and
rem a scheduled task) may have moved its row in place first: the file in
rem place may be a whole row, the same one this run would write. That is
rem said as it is; otherwise this run tries once more.
set __LINES=0
set __FIRST=
set __LAST=
FOR /F "usebackq delims=" %%L in (`type "%%__TXT%%" 2^>nul ^<nul ^& echo END`) do (
   set /a __LINES+=1
   IF NOT DEFINED __FIRST set "__FIRST=%%L"
   set "__LAST=%%L"
)
rem Compared without their quotes, each inside a pair of its own.
set "__OWN=%__LINE:"=%"
IF DEFINED __FIRST set "__FIRST=%__FIRST:"=%"
IF DEFINED __LAST set "__LAST=%__LAST:"=%"
IF %__LINES%==2 IF "%__LAST%"=="END" IF "%__FIRST%"=="%__OWN%" goto :in_place
IF %__TRIES% LSS 2 goto :write
FOR /F "delims=" %%M in ("inventory: could not write the row of %COMPUTERNAME% to %__SHARE%") do >&2 echo %%M
exit /b 1
:in_place
FOR /F "delims=" %%M in ("inventory: the row of %COMPUTERNAME% in %__SHARE% is in place, whole, as another run of it wrote it") do >&2 echo %%M
exit /b %__DONE%
