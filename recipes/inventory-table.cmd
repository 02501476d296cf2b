@echo off
SETLOCAL ENABLEEXTENSIONS
set __SHARE=%~1
IF "%__SHARE%"=="" set __SHARE=\\fileserver\oskavel$
IF "%~2"=="" (
   echo inventory-table: name the table to write as the second parameter>&2
   exit /b 1
)
set __TABLE=%~f2
set __LETTERS=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz
set __ALNUM=%__LETTERS%0123456789
set __NEW=%__TABLE%.new
set __LEFT_OUT=0
pushd "%__SHARE%"
IF ERRORLEVEL 1 (
   echo inventory-table: cannot enter the share %__SHARE%>&2
   exit /b 1
)
del "%__NEW%" 2>nul
echo Computer,Date,Purpose,Architecture,Platform,Major,Minor,Build,SP,SPMajor,SPMinor,Detail,National,Install> "%__NEW%"
IF NOT EXIST "%__NEW%" (
   popd
   echo inventory-table: cannot write the table %__TABLE%>&2
   exit /b 1
)
FOR %%Z in (*.txt) do (
   set "__FILE=%%Z"
   call :take
)
popd
del "%__NEW%.row" 2>nul
move /y "%__NEW%" "%__TABLE%" >nul
IF EXIST "%__NEW%" (
   echo inventory-table: cannot write the table %__TABLE%>&2
   exit /b 1
)
IF NOT %__LEFT_OUT%==0 (
   echo inventory-table: %__LEFT_OUT% files left out of the table>&2
   exit /b 1
)
exit /b 0

:take
rem A file's row goes into the table only when the file holds exactly the
rem row that the inventory recipe writes for the machine it is named after.
set __WHY=
set __LINES=0
set __L=
set __LAST=
FOR %%N in ("%__FILE%") do set "__NAME=%%~nN"
FOR %%N in ("%__FILE%") do IF /I NOT "%%~xN"==".txt" set __WHY=its name does not end in .txt
IF "%__NAME%"=="" set __WHY=its name is not a computer name
FOR /F "delims=%__ALNUM%-" %%X in ("A%__NAME%") do set __WHY=its name is not a computer name
FOR /F "delims=%__ALNUM%" %%X in ("A%__NAME:~0,1%") do set __WHY=its name is not a computer name
IF DEFINED __WHY goto :left_out
FOR /F "usebackq delims=" %%L in (`type "%__FILE%" ^& echo END`) do (
   set /a __LINES+=1
   IF NOT DEFINED __L set "__L=%%L"
   set "__LAST=%%L"
)
set __WHY=it does not hold one row ended by a line end
IF NOT %__LINES%==2 goto :left_out
set "__LAST=%__LAST:"=#%"
IF NOT "%__LAST%"=="END" goto :left_out
rem Quotes become # here, so that no word of the file is ever read
rem outside quotes; then only the characters of a row may remain.
set "__L=%__L:"=#%"
set __WHY=it holds characters that no row has
FOR /F "delims=%__ALNUM%#,/.-_ " %%X in ("A%__L%") do goto :left_out
set __WHY=it is not a row of the inventory recipe
set __F1=
set __F2=
set __F3=
set __F4=
set __F5=
set __F6=
set __F7=
set __F8=
set __F9=
set __F10=
set __F11=
set __F12=
set __F13=
set __F14=
set __F15=
FOR /F "tokens=1-15 delims=," %%A in ("%__L%") do (
   set __F1=%%A
   set __F2=%%B
   set __F3=%%C
   set __F4=%%D
   set __F5=%%E
   set __F6=%%F
   set __F7=%%G
   set __F8=%%H
   set __F9=%%I
   set __F10=%%J
   set __F11=%%K
   set __F12=%%L
   set __F13=%%M
   set __F14=%%N
   set __F15=%%O
)
set __WHY=its computer name is not the file's name
IF /I NOT "%__F1%"=="#%__NAME%#" goto :left_out
set __WHY=its date is not a date
set __DATE=%__F2:#=%
IF NOT "%__F2%"=="#%__DATE%#" goto :left_out
IF "%__DATE%"=="" goto :left_out
FOR /F "delims=%__ALNUM%/.- " %%X in ("A%__DATE%") do goto :left_out
FOR /F "delims=%__ALNUM%" %%X in ("A%__DATE:~0,1%") do goto :left_out
set __WHY=its words are not those of a summary line
set __ROW=NONE
IF "%__F3%"=="NONE" IF "%__F4%"=="" goto :take_row
set __ROW=%__F3%,%__F4%,%__F5%,%__F6%,%__F7%,%__F8%,%__F9%,%__F10%,%__F11%,%__F12%,%__F13%,%__F14%
IF DEFINED __F15 goto :left_out
set __OK=
FOR %%W in (WKS SDC SVR UNK WHS) do IF "%__F3%"=="%%W" set __OK=1%__OK%
FOR %%W in (x86 ia64 AMD64 Unknown) do IF "%__F4%"=="%%W" set __OK=1%__OK%
IF "%__F5%"=="NT" set __OK=1%__OK%
IF "%__F9%"=="SP" set __OK=1%__OK%
FOR %%W in (_ N E UNK) do IF "%__F13%"=="%%W" set __OK=1%__OK%
FOR %%W in (F C UNK) do IF "%__F14%"=="%%W" set __OK=1%__OK%
IF NOT "%__OK%"=="111111" goto :left_out
FOR /F "delims=0123456789" %%X in ("0%__F6%%__F7%%__F8%%__F10%%__F11%") do goto :left_out
FOR /F "delims=%__ALNUM%_" %%X in ("A%__F12%") do goto :left_out
FOR /F "delims=%__LETTERS%" %%X in ("A%__F12:~0,1%") do goto :left_out
:take_row
set __WHY=it holds more than the row
rem The row as the recipe writes it must take the file's bytes exactly: no
rem empty field, blank line or second line end.
echo "%__NAME%","%__DATE%",%__ROW%> "%__NEW%.row"
set __WANT=
FOR %%S in ("%__NEW%.row") do set __WANT=%%~zS
FOR %%S in ("%__FILE%") do IF NOT "%%~zS"=="%__WANT%" goto :left_out
type "%__NEW%.row" >> "%__NEW%"
exit /b 0
:left_out
echo inventory-table: left out "%__FILE%": %__WHY%>&2
set /a __LEFT_OUT+=1
exit /b 0
