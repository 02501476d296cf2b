<#
Intune Remediations detection script: is this machine's Windows at or above
the patch level set for its build?

  Exit 0: compliant (its build is listed and its patch level is at or above
  the one listed).
  Exit 1: needs remediation (a patch level below the one listed, or a build
  that the list does not name), and, unless UnknownIsCompliant is set, a
  machine where it cannot tell (no summary line from oskavel.exe, no patch
  level in the registry).
  The last line it writes says which and why, as Intune shows it.

Parameters (Intune passes none: edit the defaults here):
  InstallPath         the folder where the download was unzipped, as an
                      absolute path: oskavel.exe at its top and the module
                      in powershell\Oskavel below it.
  MinimumPatchLevels  the builds that are compliant, each with the lowest
                      patch level (the number after the build, UBR) that
                      counts.
  UnknownIsCompliant  $true to count a machine where it cannot tell as
                      compliant, so that no remediation runs there.
#>
param(
    [string] $InstallPath = 'C:\Program Files\Oskavel',
    [hashtable] $MinimumPatchLevels = @{ 19045 = 0; 22631 = 0; 26100 = 0; 26200 = 0 },
    [bool] $UnknownIsCompliant = $false
)
Set-StrictMode -Version 2.0

function Stop-Unknown([string] $Why) {
    if ($UnknownIsCompliant) {
        Write-Output "Compliant (cannot tell: $Why)"
        exit 0
    }
    Write-Output "Needs remediation (cannot tell: $Why)"
    exit 1
}

if (-not [System.IO.Path]::IsPathRooted($InstallPath)) {
    Stop-Unknown "InstallPath is not an absolute path: $InstallPath"
}
try {
    Import-Module -Name (Join-Path $InstallPath 'powershell\Oskavel\Oskavel.psd1') -ErrorAction Stop
    $version = Get-OskavelVersion -Path (Join-Path $InstallPath 'oskavel.exe') -ErrorAction Stop
} catch {
    Stop-Unknown $_.Exception.Message
}

$shown = "$($version.Major).$($version.Minor).$($version.Build)"
$minimum = $null
foreach ($build in $MinimumPatchLevels.Keys) {
    if ([long]$build -eq $version.Build) {
        $minimum = [long]$MinimumPatchLevels[$build]
    }
}
if ($null -eq $minimum) {
    Write-Output "Needs remediation: build $shown is not one of the listed builds"
    exit 1
}
if ($null -eq $version.PatchLevel) {
    Stop-Unknown "no patch level in the registry on $shown"
}
if ($version.PatchLevel -lt $minimum) {
    Write-Output "Needs remediation: $shown.$($version.PatchLevel) is below $shown.$minimum"
    exit 1
}
Write-Output "Compliant: $shown.$($version.PatchLevel) is at or above $shown.$minimum"
exit 0
