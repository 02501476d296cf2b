@echo off
rem server-core.cmd: is this a Server Core, a server with a desktop or a
rem Nano Server? Reads the registry's ServerLevels values, which Server 2012
rem and later keep, and where they are absent the InstallationType that
rem setup writes since Windows 7 and Server 2008 R2; oskavel.exe is not
rem needed. Prints "Installation: " and Server Core, Server with a desktop,
rem Nano Server, not a server of 2012 or later (a Client installation), or
rem unknown when the registry holds neither.
rem Parameters: none.
rem Exit status: 0 an installation, 2 unknown.
SETLOCAL ENABLEEXTENSIONS
rem reg.exe by its full path: a reg.bat in the current folder never runs.
set __VIEW=
IF DEFINED PROCESSOR_ARCHITEW6432 set __VIEW=/reg:64
set __CORE=
set __GUI_MGMT=
set __GUI_SHELL=
set __NANO=
FOR /F "tokens=1,3" %%A in ('@"%SystemRoot%\System32\reg.exe" query "HKLM\Software\Microsoft\Windows NT\CurrentVersion\Server\ServerLevels" %__VIEW% 2^>nul ^<nul') do (
   IF "%%A"=="ServerCore" IF "%%B"=="0x1" set __CORE=yes
   IF "%%A"=="Server-Gui-Mgmt" IF "%%B"=="0x1" set __GUI_MGMT=yes
   IF "%%A"=="Server-Gui-Shell" IF "%%B"=="0x1" set __GUI_SHELL=yes
   IF "%%A"=="NanoServer" IF "%%B"=="0x1" set __NANO=yes
)
set __INSTALL=
IF DEFINED __CORE set __INSTALL=Server Core
IF DEFINED __CORE IF DEFINED __GUI_MGMT IF DEFINED __GUI_SHELL set __INSTALL=Server with a desktop
IF DEFINED __NANO set __INSTALL=Nano Server
IF DEFINED __INSTALL goto :answer
rem Its text is compared where it is read, so that none of it is read as
rem part of a command.
FOR /F "tokens=1,2,*" %%A in ('@"%SystemRoot%\System32\reg.exe" query "HKLM\Software\Microsoft\Windows NT\CurrentVersion" /v InstallationType %__VIEW% 2^>nul ^<nul') do (
   IF "%%A"=="InstallationType" IF "%%C"=="Client" set __INSTALL=not a server of 2012 or later
   IF "%%A"=="InstallationType" IF "%%C"=="Server" set __INSTALL=Server with a desktop
   IF "%%A"=="InstallationType" IF "%%C"=="Server Core" set __INSTALL=Server Core
   IF "%%A"=="InstallationType" IF "%%C"=="Nano Server" set __INSTALL=Nano Server
)
IF NOT DEFINED __INSTALL (
   echo Installation: unknown
   exit /b 2
)
:answer
echo Installation: %__INSTALL%
exit /b 0
