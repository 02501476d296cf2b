@echo off
rem server-core.cmd: is this a Server Core, a server with a desktop or a
rem Nano Server? Reads the registry's ServerLevels values, which Server 2012
rem and later keep; oskavel.exe is not needed. Prints "Installation: " and
rem Server Core, Server with a desktop, Nano Server, or not a server of 2012
rem or later. Parameters: none.
rem Exit status: 0.
SETLOCAL ENABLEEXTENSIONS
set __VIEW=
IF DEFINED PROCESSOR_ARCHITEW6432 set __VIEW=/reg:64
set __CORE=
set __GUI_MGMT=
set __GUI_SHELL=
set __NANO=
FOR /F "tokens=1,3" %%A in ('reg query "HKLM\Software\Microsoft\Windows NT\CurrentVersion\Server\ServerLevels" %__VIEW% 2^>nul') do (
   IF "%%A"=="ServerCore" set __CORE=%%B
   IF "%%A"=="Server-Gui-Mgmt" set __GUI_MGMT=%%B
   IF "%%A"=="Server-Gui-Shell" set __GUI_SHELL=%%B
   IF "%%A"=="NanoServer" set __NANO=%%B
)
set __INSTALL=not a server of 2012 or later
IF "%__CORE%"=="0x1" set __INSTALL=Server Core
IF "%__CORE%"=="0x1" IF "%__GUI_MGMT%"=="0x1" IF "%__GUI_SHELL%"=="0x1" set __INSTALL=Server with a desktop
IF "%__NANO%"=="0x1" set __INSTALL=Nano Server
echo Installation: %__INSTALL%
