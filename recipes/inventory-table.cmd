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

rem How a file is read. cmd.exe reads a batch file line by line, and a
rem call or a goto makes it read on from where it stands to the label,
rem from the file's top again once it reaches the end; under Wine each line
rem read costs more than most commands on it. So :take follows the loop in
rem :rows that calls it, and a row the inventory writes today is taken in
rem its five lines. They take a row only when every test passes and leave
rem any other file to :check, which tests it again step by step to name
rem the reason it is left out (or takes it: a row of 1.1.0, a NONE row, a
rem name in other letters than its file's). Both read the file's one row
rem with its quotes turned into #, so that no word of the file is ever read
rem outside quotes, and a word is named outside quotes (IF DEFINED
rem __PURPOSE_WORD) only after a test that its letters are letters, digits,
rem _ or #. The date must not start what a spreadsheet would take for a
rem formula. A line is expanded as a whole before it runs, so a step that
rem needs a value set above it starts a new line.
rem :take joins many tests into one comparison of two strings: each part
rem on the left is the right one with characters removed, or a fixed number
rem of characters compared with as many, so the whole can only be equal
rem when every part is. The words are tested as one name, purpose,
rem architecture, national, install, NT, SP and the field after the last
rem (__SHAPE_WKS.AMD64._.F.NT.SP.).
rem The file's name comes as X NAME.txt Y (see :list). Wine's cmd.exe sets
rem three more rules, kept here: a FOR has a line of its own (in a group
rem it takes the rest of the line as its body), no line ends in a group
rem that ends in a goto (it would read on into the next line), and no IF
rem runs more than one command without parentheses (it runs the rest of
rem the line whatever the test gives).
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
rem IF DEFINED: one test for a field (or for all the words :take tests at
rem once) instead of a loop over its words.
FOR %%W in (WKS SDC SVR UNK WHS) do set __PURPOSE_%%W=1
FOR %%W in (x86 ia64 AMD64 Unknown) do set __ARCH_%%W=1
FOR %%W in (_ N E UNK) do set __NATIONAL_%%W=1
FOR %%W in (F C UNK) do set __INSTALL_%%W=1
FOR %%P in (WKS SDC SVR UNK WHS) do FOR %%A in (x86 ia64 AMD64 Unknown) do FOR %%N in (_ N E UNK) do FOR %%I in (F C UNK) do set "__SHAPE_%%P.%%A.%%N.%%I.NT.SP.=1"
FOR %%C in (A B C D E F G H I J K L M N O P Q R S T U V W X Y Z) do (set __LETTER_%%C=1 & set __ALNUM_%%C=1)
FOR %%C in (0 1 2 3 4 5 6 7 8 9) do set __ALNUM_%%C=1
set "__L=,"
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
   set "__LINES=0"
   IF "%%C"=="" call :take
)
exit /b 0
:take
FOR /F "usebackq delims=" %%L in ("%__FILE:~1,-1%") do (set /a __LINES+=1 & set "__L=%%L")
FOR /F "tokens=1-18 delims=," %%A in ("%__L:"=#%") do (set "__F1=%%A" & set "__F2=%%B" & set "__SHAPE=%%C.%%D.%%M.%%N.%%E.%%I.%%R" & set "__DETAIL=%%L" & set "__ROW=%%C,%%D,%%E,%%F,%%G,%%H,%%I,%%J,%%K,%%L,%%M,%%N" & set "__DIGITS=0%%F%%G%%H%%J%%K" & set "__PATCH=%%O" & set "__VERSION=%%P" & set "__EDITION=%%Q")
(IF NOT %__LINES%==1 goto :check) & (IF NOT DEFINED __EDITION goto :check) & (IF NOT "%__FILE:~-5,4%%__FILE:_=%%__FILE:,=%%__F2:	=%%__F2:~0,1%%__F2:~-1%%__SHAPE:~-7%%__ROW:-=%%__VERSION:-=%%__EDITION:-=%%__VERSION:_=%%__EDITION:_=%%__PATCH:~0,1%%__PATCH:~-1%%__VERSION:~0,1%%__VERSION:~-1%%__EDITION:~0,1%%__EDITION:~-1%"==".txt%__FILE%%__FILE%%__F2%##.NT.SP.%__ROW%%__VERSION%%__EDITION%%__VERSION%%__EDITION%######" goto :check) & (IF NOT "%__F2:#=%"=="%__F2:~1,-1%" goto :check) & (IF NOT "%__F1%"=="#%__FILE:~1,-5%#" goto :check) & (IF "%__F2:~1,1%"=="=" goto :check) & (IF "%__F2:~1,1%"=="+" goto :check) & (IF "%__F2:~1,1%"=="-" goto :check) & (IF "%__F2:~1,1%"=="@" goto :check) & FOR /F "delims=%__ALNUM%_,-" %%X in ("A%__FILE:~1,-5%%__ROW%%__VERSION:~1,-1%%__EDITION:~1,-1%") do goto :check
(IF NOT DEFINED __SHAPE_%__SHAPE% goto :check) & (IF NOT DEFINED __ALNUM_%__FILE:~1,1% goto :check) & (IF NOT DEFINED __LETTER_%__DETAIL:~0,1% goto :check) & FOR /F "delims=0123456789" %%X in ("%__DIGITS%%__PATCH:~1,-1%") do goto :check
(echo "%__FILE:~1,-5%","%__F2:~1,-1%",%__ROW%,%__PATCH:~1,-1%,"%__VERSION:~1,-1%","%__EDITION:~1,-1%","%__RECORDED%") & exit /b 0
:check
set "__NAME=%__FILE:~1,-5%" & set "__FILE=%__FILE:~1,-1%" & set "__L=," & set "__LINES=0"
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
