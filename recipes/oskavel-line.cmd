@echo off
rem oskavel-line.cmd: reads the summary line of oskavel.exe for the recipe
rem that calls it, so that no recipe acts on anything else. It looks for
rem oskavel.exe beside this file, then in the folder above it (the download
rem keeps the exe there and the recipes in recipes\), then on the PATH; runs
rem it once with /batch; and takes what came back only when it is one line
rem of twelve words with SP as the seventh and numbers where the line has
rem numbers, printed by a run that ended with status 0.
rem Sets, in the caller's environment: __OSKAVEL, the exe it ran; the eleven
rem variables of the help's batch code (__PURPOSE, __ARCH, __PLATFORM,
rem __VER.MAJOR, __VER.MINOR, __VER.BUILD, __VSP.MAJOR, __VSP.MINOR,
rem __PURPOSE.DETAIL, __NAT_ED, __UITYPE) and __SP; from the registry
rem (HKLM\Software\Microsoft\Windows NT\CurrentVersion, its 64-bit view)
rem __PATCH_LEVEL (UBR, in decimal), __VERSION_NAME (DisplayVersion, else
rem ReleaseId) and __EDITION_ID (EditionID), each empty where this Windows
rem has no such value or it holds anything but letters and digits; and
rem __WINDOWS_NAME, the Windows as admins name it, from windows-names.txt
rem beside this file ("Windows 11 24H2", "Windows Server 2022", or
rem "Windows 11, build 27842" for a build it does not name). Without a
rem summary line they are all empty and __WHY says why, as one line on
rem standard error does too. Parameters: none. A recipe calls it as
rem    call "%~dp0oskavel-line.cmd"
rem Exit status: 0 for a summary line, 2 for none.
set __OSKAVEL=
set __WHY=
set __PATCH_LEVEL=
set __VERSION_NAME=
set __EDITION_ID=
set __WINDOWS_NAME=
IF EXIST "%~dp0oskavel.exe" set "__OSKAVEL=%~dp0oskavel.exe"
IF NOT DEFINED __OSKAVEL FOR %%D in ("%~dp0..") do IF EXIST "%%~fD\oskavel.exe" set "__OSKAVEL=%%~fD\oskavel.exe"
IF NOT DEFINED __OSKAVEL FOR %%P in (oskavel.exe) do set "__OSKAVEL=%%~$PATH:P"
IF NOT DEFINED __OSKAVEL (
   set "__WHY=no oskavel.exe found"
   goto :no_line
)
set __LINES=0
set __ALL=
set __USAGE=
set __EXTRA=
set __MORE=
set __STATUS=
set __PROGRAM=
set __RELEASE=
rem The registry's 64-bit view also where a 32-bit cmd.exe runs on 64-bit
rem Windows (only there is PROCESSOR_ARCHITEW6432 set), which would
rem otherwise see the 32-bit one.
set __VIEW=
IF DEFINED PROCESSOR_ARCHITEW6432 set __VIEW=/reg:64
rem FOR /F reads standard output only. Its cmd.exe first lists the values
rem under CurrentVersion (reg.exe by its full path, so that a reg.bat in the
rem current folder never runs), then a line that marks the program's start,
rem then runs the program; a last line of its own brings the run's exit
rem status, which a stop or a program that could not start sets (Wine's
rem cmd.exe runs the command after || and && either way, so these cannot
rem tell). A line printed without its line end swallows that last line,
rem and a run whose status is not read counts as failed. Inside the loop
rem the words and values are only copied, where none of them is read as a
rem command; a value of more than one word is no value of ours. (Wine's
rem cmd.exe loses its way in a block in parentheses that is not the first
rem thing in the loop, or that IF DEFINED starts: the values' lines are
rem counted as lines too, and the count starts again at the mark.)
FOR /F "tokens=1-13* usebackq" %%J in (`call "%SystemRoot%\System32\reg.exe" query "HKLM\Software\Microsoft\Windows NT\CurrentVersion" %__VIEW% 2^>nul ^<nul ^& echo oskavel-line:program ^& call "%__OSKAVEL%" /batch ^& call echo oskavel-line:status %%^^errorlevel%%`) do (
   IF "%%J"=="oskavel-line:status" (set "__STATUS=%%K") ELSE (
   set /a __LINES+=1
   set "__PURPOSE=%%J"
   set "__ARCH=%%K"
   set "__PLATFORM=%%L"
   set "__VER.MAJOR=%%M"
   set "__VER.MINOR=%%N"
   set "__VER.BUILD=%%O"
   set "__SP=%%P"
   set "__VSP.MAJOR=%%Q"
   set "__VSP.MINOR=%%R"
   set "__PURPOSE.DETAIL=%%S"
   set "__NAT_ED=%%T"
   set "__UITYPE=%%U"
   set "__ALL=%%J%%K%%L%%M%%N%%O%%P%%Q%%R%%S%%T%%U"
   set "__EXTRA=%%V"
   set "__MORE=%%W"
   IF "%%J"=="Usage:" set __USAGE=yes
   )
   IF NOT DEFINED __PROGRAM IF "%%J"=="UBR" IF "%%K"=="REG_DWORD" IF "%%M"=="" set /a __PATCH_LEVEL=%%L
   IF NOT DEFINED __PROGRAM IF "%%J"=="DisplayVersion" set "__VERSION_NAME=%%L#%%M"
   IF NOT DEFINED __PROGRAM IF "%%J"=="ReleaseId" set "__RELEASE=%%L#%%M"
   IF NOT DEFINED __PROGRAM IF "%%J"=="EditionID" set "__EDITION_ID=%%L#%%M"
   IF "%%J"=="oskavel-line:program" set "__PROGRAM=yes"
   IF "%%J"=="oskavel-line:program" set /a __LINES=0
)
rem Every word the program prints is letters, digits and _; a word with any
rem other character would be read as a command where a recipe uses it, so
rem such a line is no summary line, and its words are not looked at again.
rem The line is whole letters and digits when its characters are all
rem delimiters; eol=A keeps cmd.exe from skipping a line whose first other
rem character is ; (its default eol), as it can never start a token; Wine's
rem cmd.exe, given an eol, runs the loop once with no token at all.
rem (Wine's cmd.exe takes no delims in a FOR inside a loop.)
set __ODD=
IF DEFINED __ALL set "__ALL=%__ALL:"=#%"
IF DEFINED __ALL FOR /F "eol=A delims=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_" %%X in ("A%__ALL%") do IF NOT "%%X"=="" set __ODD=yes
rem The last reason that holds is the one given: the first ones say least.
IF DEFINED __ODD (
   set "__WHY=its words hold other characters than letters, digits and _"
   goto :count_words
)
rem Digits alone where the line has numbers, so that a recipe may compare
rem them as numbers.
set __NUMBERS=yes
FOR /F "tokens=1,2 delims=0123456789" %%X in ("A%__VER.MAJOR%%__VER.MINOR%%__VER.BUILD%%__VSP.MAJOR%%__VSP.MINOR%") do IF NOT "%%X%%Y"=="A" set __NUMBERS=no
IF "%__NUMBERS%"=="no" set "__WHY=its version words are not numbers"
IF NOT "%__SP%"=="SP" set "__WHY=its 7th word is not SP"
IF "%__UITYPE%"=="" set "__WHY=fewer than 12 words"
:count_words
IF DEFINED __EXTRA set "__WHY=13 words"
IF DEFINED __MORE set "__WHY=more than 13 words"
IF %__LINES% GTR 1 set "__WHY=%__LINES% lines instead of one"
IF NOT DEFINED __STATUS set "__WHY=its last line has no line end"
IF DEFINED __STATUS IF NOT "%__STATUS%"=="0" set "__WHY=a stop message"
IF DEFINED __USAGE set "__WHY=the usage line"
IF %__LINES% EQU 0 set "__WHY=oskavel.exe printed nothing"
IF NOT DEFINED __WHY goto :values
:no_line
set __PURPOSE=
set __ARCH=
set __PLATFORM=
set __VER.MAJOR=
set __VER.MINOR=
set __VER.BUILD=
set __SP=
set __VSP.MAJOR=
set __VSP.MINOR=
set __PURPOSE.DETAIL=
set __NAT_ED=
set __UITYPE=
set __PATCH_LEVEL=
set __VERSION_NAME=
set __EDITION_ID=
>&2 echo oskavel-line: no summary line: %__WHY%
exit /b 2
:values
rem Each value was copied with # and its second word: one word is kept
rem when it is letters and digits. Its quotes go first, in the very
rem expansion that first reads it, so that no quote of it ends the one
rem around it; then the # and what followed it; eol=A, as for the words
rem above.
IF DEFINED __VERSION_NAME set "__VERSION_NAME=%__VERSION_NAME:"=#%"
IF DEFINED __RELEASE set "__RELEASE=%__RELEASE:"=#%"
IF DEFINED __EDITION_ID set "__EDITION_ID=%__EDITION_ID:"=#%"
IF DEFINED __VERSION_NAME set "__VERSION_NAME=%__VERSION_NAME:~0,-1%"
IF DEFINED __RELEASE set "__RELEASE=%__RELEASE:~0,-1%"
IF DEFINED __EDITION_ID set "__EDITION_ID=%__EDITION_ID:~0,-1%"
IF NOT DEFINED __VERSION_NAME set "__VERSION_NAME=%__RELEASE%"
set __ALNUM=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789
IF DEFINED __VERSION_NAME FOR /F "eol=A delims=%__ALNUM%" %%X in ("A%__VERSION_NAME%") do IF NOT "%%X"=="" set __VERSION_NAME=
IF DEFINED __EDITION_ID FOR /F "eol=A delims=%__ALNUM%" %%X in ("A%__EDITION_ID%") do IF NOT "%%X"=="" set __EDITION_ID=
rem The name: the line for exactly this version, build and role, else the
rem last family line of this version and role whose build is not above
rem this one (the file keeps them in order of their builds), else the
rem version and build alone. The file's words are only compared and copied
rem in the loop; the name taken is then held to letters, digits, blanks,
rem commas and dots.
set __ROLE=
IF "%__PURPOSE%"=="WKS" set __ROLE=WKS
IF "%__PURPOSE%"=="SVR" set __ROLE=SVR
IF "%__PURPOSE%"=="SDC" set __ROLE=SVR
set "__NAMES=%~dp0windows-names.txt"
set "__KEY=%__VER.MAJOR%.%__VER.MINOR% %__ROLE%"
set __EXACT=
set __FAMILY=
IF DEFINED __ROLE IF EXIST "%__NAMES%" FOR /F "usebackq eol=# tokens=1-4*" %%A in ("%__NAMES%") do (
   IF "%%A %%B %%C %%D"=="build %__VER.MAJOR%.%__VER.MINOR% %__VER.BUILD% %__ROLE%" set "__EXACT=%%E"
   IF "%%A %%B %%D"=="from %__KEY%" IF %%C LEQ %__VER.BUILD% set "__FAMILY=%%E"
)
set "__SHOWN=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,. "
IF DEFINED __EXACT set "__EXACT=%__EXACT:"=#%"
IF DEFINED __FAMILY set "__FAMILY=%__FAMILY:"=#%"
IF DEFINED __EXACT FOR /F "eol=A delims=%__SHOWN%" %%X in ("A%__EXACT%") do IF NOT "%%X"=="" set __EXACT=
IF DEFINED __FAMILY FOR /F "eol=A delims=%__SHOWN%" %%X in ("A%__FAMILY%") do IF NOT "%%X"=="" set __FAMILY=
set "__WINDOWS_NAME=Windows %__VER.MAJOR%.%__VER.MINOR%, build %__VER.BUILD%"
IF DEFINED __FAMILY set "__WINDOWS_NAME=%__FAMILY%, build %__VER.BUILD%"
IF DEFINED __EXACT set "__WINDOWS_NAME=%__EXACT%"
exit /b 0
