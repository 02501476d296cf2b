@echo off
rem inventory.cmd: writes this machine's row to SHARE\%COMPUTERNAME%.txt:
rem its name, the date, the summary line's twelve words (NONE without a
rem line), and from the registry the patch level (UBR), the version name
rem (DisplayVersion) and the edition id (EditionID), each empty where this
rem Windows has none. Run it at startup on every machine.
rem Parameters: SHARE, the folder to write to (default \\fileserver\oskavel$).
rem Exit status: 0 the row is in place; 1 it could not be written, and the
rem machine's earlier file stays as it was.
SETLOCAL ENABLEEXTENSIONS
set __SHARE=%~1
IF "%__SHARE%"=="" set __SHARE=\\fileserver\oskavel$
set __ALNUM=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789
set __ROW=NONE
FOR /F "tokens=1-13 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do (
   set __ROW=NONE
   IF "%%P"=="SP" IF NOT "%%U"=="" IF "%%V"=="" set __ROW=%%J,%%K,%%L,%%M,%%N,%%O,%%P,%%Q,%%R,%%S,%%T,%%U
)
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
FOR /F "delims=%__ALNUM%" %%X in ("A%__VERSION%") do set __VERSION=
FOR /F "delims=%__ALNUM%" %%X in ("A%__EDITION%") do set __EDITION=
rem The date as this machine shows it, in any language, without what would
rem break the CSV file or start a formula in a spreadsheet.
set "__DATE=%DATE:"=%"
set "__DATE=%__DATE:,= %"
set "__DATE=%__DATE:	= %"
set "__DATE=%__DATE:#= %"
:date_start
IF "%__DATE:~0,1%"=="=" set "__DATE=%__DATE:~1%" & goto :date_start
IF "%__DATE:~0,1%"=="+" set "__DATE=%__DATE:~1%" & goto :date_start
IF "%__DATE:~0,1%"=="-" set "__DATE=%__DATE:~1%" & goto :date_start
IF "%__DATE:~0,1%"=="@" set "__DATE=%__DATE:~1%" & goto :date_start
set __LINE="%COMPUTERNAME%","%__DATE%",%__ROW%,"%__UBR%","%__VERSION%","%__EDITION%"
set __NEW=%__SHARE%\%COMPUTERNAME%.new
rem The row goes to a name of its own first and replaces the machine's file
rem only once it reads back whole, so a full or unwritable share never
rem leaves an empty or cut file in its place.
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
move /y "%__NEW%" "%__SHARE%\%COMPUTERNAME%.txt" >nul
IF EXIST "%__NEW%" goto :not_written
exit /b 0
:not_written
del "%__NEW%" 2>nul
echo inventory: could not write the row of %COMPUTERNAME% to %__SHARE%>&2
exit /b 1
