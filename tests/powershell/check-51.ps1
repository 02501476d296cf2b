# check-51.ps1 FOLDER...: every .ps1, .psm1 and .psd1 under the folders is
# one that Windows PowerShell 5.1 reads as it is meant: UTF-8 with a BOM (5.1
# reads a file without one in the ANSI code page), CR LF line ends, and none
# of the language, cmdlets, parameters or variables that came after 5.1,
# found through PowerShell's own parser. Prints each finding as FILE:LINE:
# WHAT; the exit status is 1 when there is one, 0 otherwise.
param([Parameter(Mandatory = $true)] [string[]] $Folder)
$ErrorActionPreference = 'Stop'
$PSStyle.OutputRendering = 'PlainText'

# Commands that 5.1 does not have.
. (Join-Path $PSScriptRoot 'ps51-rules.ps1')
$result = Get-Ps51Finding $Folder
if ($result.Files -eq 0) {
    Write-Output "check-51.ps1: no .ps1, .psm1 or .psd1 under $($Folder -join ', ')"
    exit 1
}
foreach ($finding in $result.Findings) {
    Write-Output $finding
}
Write-Output "check-51.ps1: $($result.Files) files, $($result.Findings.Count) findings"
if ($result.Findings.Count -gt 0) {
    exit 1
}
exit 0
