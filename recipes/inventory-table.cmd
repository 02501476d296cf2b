@echo off
rem inventory-table.cmd: joins the rows that inventory.cmd wrote to SHARE
rem into the CSV file TABLE under a header row, adding the time the share
rem recorded for each file (read here: one clock and one format). Rows of
rem 1.1.0's inventory are taken with its three newer columns empty. Every
rem file it cannot trust is left out and named on standard error with why.
rem Parameters: SHARE (default \\fileserver\oskavel$), TABLE (needed).
rem Exit status: 0 every file taken; 1 a file left out, no share to enter,
rem no table named, or the table cannot be written.
SETLOCAL ENABLEEXTENSIONS
goto :main
:take
set "__NAME=%__FILE:~1,-5%" & set "__FILE=%__FILE:~1,-1%" & set "__L=" & set "__LINES=0"
FOR /F "delims=%__ALNUM%-" %%X in ("A%__NAME%") do goto :not_computer
FOR /F "usebackq delims=" %%L in ("%__FILE%") do (set /a __LINES+=1 & set "__L=%%L")
(IF /I NOT "%__FILE:~-4%"==".txt" goto :not_txt) & (IF "%__NAME%"=="" goto :not_computer) & (IF "%__NAME:~0,1%"=="-" goto :not_computer) & (IF NOT %__LINES%==1 goto :not_one_row) & set "__F1=" & set "__F2="
set "__L=%__L:"=#%"
FOR /F "tokens=1,2,* delims=," %%A in ("%__L%") do (set "__F1=%%A" & set "__F2=%%B" & set "__REST=%%C")
(IF /I NOT "%__F1%"=="#%__NAME%#" goto :not_its_name) & (IF "%__F2%"=="" goto :not_a_date) & (IF NOT "%__F2:#=%"=="%__F2:~1,-1%" goto :not_a_date) & (IF NOT "%__F2:	=%"=="%__F2%" goto :not_a_date) & (IF "%__F2:~1,1%"=="=" goto :not_a_date) & (IF "%__F2:~1,1%"=="+" goto :not_a_date) & (IF "%__F2:~1,1%"=="-" goto :not_a_date) & (IF "%__F2:~1,1%"=="@" goto :not_a_date) & set "__DATE=%__F2:~1,-1%" & set "__KIND=" & set "__ROW="
FOR /F "delims=%__ALNUM%_#," %%X in ("A%__REST%") do goto :not_words
FOR /F "tokens=1-16 delims=," %%A in ("%__REST%") do (set "__DIGITS=0%%D%%E%%F%%H%%I" & set "__DETAIL=%%J" & set "__ROW=%%A,%%B,%%C,%%D,%%E,%%F,%%G,%%H,%%I,%%J,%%K,%%L" & set "__PATCH=%%M" & set "__VERSION=%%N" & set "__EDITION=%%O" & set "__AFTER=%%P" & IF DEFINED __PURPOSE_%%A IF DEFINED __ARCH_%%B IF "%%C"=="NT" IF "%%G"=="SP" IF DEFINED __NATIONAL_%%K IF DEFINED __INSTALL_%%L set __KIND=words)
(IF "%__ROW:~0,5%"=="NONE," goto :none_row) & (IF NOT DEFINED __KIND goto :not_words) & (IF NOT "%__DETAIL:#=%"=="%__DETAIL%" goto :not_words) & (IF "%__DETAIL:~0,1%"=="_" goto :not_words) & (IF "%__DETAIL:~0,1%" GEQ "0" IF "%__DETAIL:~0,1%" LEQ "9" goto :not_words)
FOR /F "delims=0123456789" %%X in ("%__DIGITS%") do goto :not_words
:more
(IF DEFINED __AFTER goto :more_fields) & (IF "%__PATCH%%__VERSION%%__EDITION%"=="" goto :old_row) & (IF NOT "%__PATCH:~0,1%%__PATCH:~-1%%__VERSION:~0,1%%__VERSION:~-1%%__EDITION:~0,1%%__EDITION:~-1%"=="######" goto :not_values) & set "__KIND="
FOR /F "delims=0123456789" %%X in ("0%__PATCH:~1,-1%") do goto :not_values
FOR /F "delims=%__ALNUM%" %%X in ("A%__VERSION:~1,-1%%__EDITION:~1,-1%") do goto :not_values
(echo "%__NAME%","%__DATE%",%__ROW%,%__PATCH:~1,-1%,"%__VERSION:~1,-1%","%__EDITION:~1,-1%","%__RECORDED%") & exit /b 0
:none_row
FOR /F "tokens=1-5 delims=," %%A in ("%__REST%") do (set "__PATCH=%%B" & set "__VERSION=%%C" & set "__EDITION=%%D" & set "__AFTER=%%E")
set "__ROW=NONE,,,,,,,,,,,"
goto :more
:old_row
(echo "%__NAME%","%__DATE%",%__ROW%,,"","","%__RECORDED%") & exit /b 0

rem :take above: a file's row goes into the table only when the file
rem holds one row that the inventory recipe writes for the machine it is
rem named after.
rem :take runs for every file, and cmd.exe reads a batch file line by line,
rem so its steps share lines; but a line is expanded as a whole before it
rem runs, so a step that needs a value set above it starts a new line. The
rem file's name comes as X NAME.txt Y (see :list). Its quotes become #
rem before any field is read, so that no word of the file is ever read
rem outside quotes; past the date only letters, digits, _ and the quotes
rem (#) of the last three fields may remain, so that the words can then be
rem tested by name (IF DEFINED __PURPOSE_WORD). The date must not start
rem what a spreadsheet would take for a formula. A call or a goto makes
rem cmd.exe read the file again from its top to the label, so :take comes
rem first and a row that is taken needs neither. Wine's cmd.exe sets three
rem more rules, kept here: a FOR has a line of its own (in a group it takes
rem the rest of the line as its body), no line ends in a group that ends in
rem a goto (it would read on into the next line), and no IF runs more than
rem one command without parentheses (it runs the rest of the line whatever
rem the test gives).
:main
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
rem The words each field of a summary line can be, as names to test with
rem IF DEFINED: one test for a field instead of a loop over its words.
FOR %%W in (WKS SDC SVR UNK WHS) do set __PURPOSE_%%W=1
FOR %%W in (x86 ia64 AMD64 Unknown) do set __ARCH_%%W=1
FOR %%W in (_ N E UNK) do set __NATIONAL_%%W=1
FOR %%W in (F C UNK) do set __INSTALL_%%W=1
pushd "%__SHARE%"
IF ERRORLEVEL 1 (
   echo inventory-table: cannot enter the share %__SHARE%>&2
   exit /b 1
)
del "%__NEW%" 2>nul
echo Computer,Date,Purpose,Architecture,Platform,Major,Minor,Build,SP,SPMajor,SPMinor,Detail,National,Install,PatchLevel,VersionName,EditionID,Recorded> "%__NEW%"
IF NOT EXIST "%__NEW%" (
   popd
   echo inventory-table: cannot write the table %__TABLE%>&2
   exit /b 1
)
rem No process is started for a file: each is read by this cmd.exe, and
rem the folder is listed once, each name between X and Y (so that no %%
rem hides at either end) with the time the share recorded for the file.
rem A name holding %% cannot pass through a variable unchanged, so such
rem files are named straight from the folder.
FOR %%Z in (*%%*.txt) do (
   echo inventory-table: left out "%%Z": its name is not a computer name>&2
   set /a __LEFT_OUT+=1
)
call :list > "%__NEW%.names"
call :rows >> "%__NEW%"
popd
del "%__NEW%.names" 2>nul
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

:list
FOR %%Z in (*.txt) do echo X%%ZY^|%%~tZ
exit /b 0

:rows
FOR /F "usebackq tokens=1,2,* delims=|%%" %%A in ("%__NEW%.names") do (
   set "__FILE=%%A"
   set "__RECORDED=%%B"
   IF "%%C"=="" call :take
)
exit /b 0

rem Why a file is left out: one label for each reason.
:not_txt
set __WHY=its name does not end in .txt
goto :left_out
:not_computer
set __WHY=its name is not a computer name
goto :left_out
:not_one_row
set __WHY=it does not hold exactly one row
goto :left_out
:not_its_name
set __WHY=its computer name is not the file's name
goto :left_out
:not_a_date
set __WHY=its date is not one the inventory recipe writes
goto :left_out
:not_words
set __WHY=its words are not those of a summary line
goto :left_out
:more_fields
set __WHY=it holds more fields than a row
goto :left_out
:not_values
set __WHY=its patch level, version name or edition id is not one the inventory recipe writes
:left_out
echo inventory-table: left out "%__FILE%": %__WHY%>&2
set /a __LEFT_OUT+=1
exit /b 0
