@echo off
rem role.cmd: is this machine a workstation, a server or a domain
rem controller? Windows Home Server counts as a server. Reads oskavel.exe
rem beside this file. Prints "Role: workstation", "Role: server",
rem "Role: domain controller" or "Role: unknown". Parameters: none.
rem Exit status: 0.
SETLOCAL ENABLEEXTENSIONS
set __PURPOSE=
FOR /F "tokens=1 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do set __PURPOSE=%%J
rem The check of summary-line.cmd belongs here.
set __ROLE=unknown
IF "%__PURPOSE%"=="WKS" set __ROLE=workstation
IF "%__PURPOSE%"=="SVR" set __ROLE=server
IF "%__PURPOSE%"=="WHS" set __ROLE=server
IF "%__PURPOSE%"=="SDC" set __ROLE=domain controller
echo Role: %__ROLE%
