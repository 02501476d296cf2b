# run-pester.ps1 [SUITE...]: runs the suites named (ctest names one each, so
# that they run side by side), else every *.Tests.ps1 beside this file, with
# the Pester that tests/powershell/pwsh.sh names; the exit status is the
# number of failed tests (0 when all passed), as Invoke-Pester's -CI sets it.
param([string[]] $Path = @(Join-Path $PSScriptRoot '*.Tests.ps1'))
$ErrorActionPreference = 'Stop'
# A log, not a terminal: no colour codes.
$PSStyle.OutputRendering = 'PlainText'
Import-Module -Name $env:OSKAVEL_PESTER -Force
$configuration = New-PesterConfiguration
$configuration.Run.Path = @(Get-ChildItem -Path $Path | ForEach-Object FullName)
$configuration.Run.Exit = $true
$configuration.Output.Verbosity = 'Normal'
$configuration.Should.ErrorAction = 'Continue'
Invoke-Pester -Configuration $configuration
