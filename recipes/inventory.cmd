@echo off
rem inventory.cmd: writes this machine's row to SHARE\%COMPUTERNAME%.txt:
rem its name, the date, the summary line's twelve words (NONE without a
rem summary line: oskavel-line.cmd beside this file reads it and says on
rem standard error why there is none), and from the registry the patch level
rem (UBR), the version name (DisplayVersion) and the edition id (EditionID),
rem each empty where this Windows has none. Run it at startup on every machine.
rem Parameters: SHARE, the folder to write to (default \\fileserver\oskavel$).
rem Exit status: 0 the row is in place; 1 it could not be written, and the
rem machine's earlier file stays as it was.
SETLOCAL ENABLEEXTENSIONS
rem The share and the computer name go in quotes wherever they are set or
rem named: Windows allows & ^ % ( ) in both.
set "__SHARE=%~1"
IF NOT DEFINED __SHARE set "__SHARE=\\fileserver\oskavel$"
set __ALNUM=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789
set __ROW=NONE
call "%~dp0oskavel-line.cmd"
IF NOT ERRORLEVEL 1 set __ROW=%__PURPOSE%,%__ARCH%,%__PLATFORM%,%__VER.MAJOR%,%__VER.MINOR%,%__VER.BUILD%,%__SP%,%__VSP.MAJOR%,%__VSP.MINOR%,%__PURPOSE.DETAIL%,%__NAT_ED%,%__UITYPE%
rem The values as the patch-level recipe reads them: the 64-bit view also
rem from the 32-bit cmd.exe of a 64-bit Windows.
set __VIEW=
IF DEFINED PROCESSOR_ARCHITEW6432 set __VIEW=/reg:64
set __UBR=
set __VERSION=
set __EDITION=
FOR /F "tokens=1,2,*" %%A in ('reg query "HKLM\Software\Microsoft\Windows NT\CurrentVersion" %__VIEW% 2^>nul') do (
   IF "%%A"=="UBR" IF "%%B"=="REG_DWORD" set /a __UBR=%%C
   IF "%%A"=="DisplayVersion" set "__VERSION=%%C"
   IF "%%A"=="EditionID" set "__EDITION=%%C"
)
rem Only letters and digits are kept: the table takes nothing else there.
rem Quotes go first, so that the check sees the value whole; eol=A, as
rem patch-level.cmd has it.
IF DEFINED __VERSION set "__VERSION=%__VERSION:"=%"
IF DEFINED __EDITION set "__EDITION=%__EDITION:"=%"
IF DEFINED __VERSION FOR /F "eol=A delims=%__ALNUM%" %%X in ("A%__VERSION%") do IF NOT "%%X"=="" set __VERSION=
IF DEFINED __EDITION FOR /F "eol=A delims=%__ALNUM%" %%X in ("A%__EDITION%") do IF NOT "%%X"=="" set __EDITION=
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
set __LINE="%COMPUTERNAME%","%__DATE%",%__ROW%,"%__UBR%","%__VERSION%","%__EDITION%"
set "__NEW=%__SHARE%\%COMPUTERNAME%.new"
set "__TXT=%__SHARE%\%COMPUTERNAME%.txt"
set __TRIES=0
rem The row goes to a name of its own first and replaces the machine's file
rem only once it reads back whole, so a full or unwritable share never
rem leaves an empty or cut file in its place.
:write
set /a __TRIES+=1
del "%__NEW%" 2>nul
echo %__LINE%> "%__NEW%"
rem END after the file shows its line end: a row cut short runs into it.
rem (Its text is not compared with the row: cmd.exe may read back a date
rem of another script in another code page than it wrote it.)
set __LINES=0
set __LAST=
FOR /F "usebackq delims=" %%L in (`type "%__NEW%" 2^>nul ^& echo END`) do (
   set /a __LINES+=1
   set "__LAST=%%L"
)
IF NOT %__LINES%==2 goto :not_written
IF NOT "%__LAST%"=="END" goto :not_written
move /y "%__NEW%" "%__TXT%" >nul
IF EXIST "%__NEW%" goto :not_written
exit /b 0
:not_written
del "%__NEW%" 2>nul
rem Another run for this machine at the same moment (a startup script and
rem a scheduled task) shares the name of the .new file, and either run may
rem take the other's: the file in place may still be a whole row, the same
rem one this run would write. That is said as it is; otherwise this run
rem tries once more.
set __LINES=0
set __FIRST=
set __LAST=
FOR /F "usebackq delims=" %%L in (`type "%__TXT%" 2^>nul ^& echo END`) do (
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
exit /b 0
