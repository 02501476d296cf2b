@echo off
SETLOCAL ENABLEEXTENSIONS
set __PURPOSE=
FOR /F "tokens=1 usebackq" %%J in (`call "%~dp0oskavel.exe" /batch`) do set __PURPOSE=%%J
rem The check of the summary-line recipe belongs here.
set __ROLE=unknown
IF "%__PURPOSE%"=="WKS" set __ROLE=workstation
IF "%__PURPOSE%"=="SVR" set __ROLE=server
IF "%__PURPOSE%"=="WHS" set __ROLE=server
IF "%__PURPOSE%"=="SDC" set __ROLE=domain controller
echo Role: %__ROLE%
