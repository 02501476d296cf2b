<#
Configuration Manager detection script, or the discovery script of a global
condition: is this machine Windows 11 at or above a patch level?

  Output and exit 0: yes ("Windows 11 10.0.BUILD.PATCH", one line).
  No output and exit 0: no (another Windows, a server, an older build or
  patch level).
  Exit 2, with the reason on standard error: cannot tell (no summary line
  from oskavel.exe, the purpose UNK, or the patch level unknown where it
  decides).

Parameters (Configuration Manager passes none: edit the defaults here):
  InstallPath        the folder where the download was unzipped, as an
                     absolute path: oskavel.exe at its top and the module in
                     powershell\Oskavel below it.
  MinimumBuild       the Windows 11 build asked for: 22000 asks only for
                     Windows 11; 26100 for 24H2 or later.
  MinimumPatchLevel  on MinimumBuild itself, the lowest patch level (the
                     number after the build, UBR) that counts; a later build
                     counts whatever its patch level.
#>
param(
    [string] $InstallPath = 'C:\Program Files\Oskavel',
    [int] $MinimumBuild = 22000,
    [long] $MinimumPatchLevel = 0
)
Set-StrictMode -Version 2.0

function Stop-Unknown([string] $Why) {
    [Console]::Error.WriteLine("Windows 11 at or above 10.0.$MinimumBuild.$MinimumPatchLevel`: cannot tell: $Why")
    exit 2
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

if ($version.Purpose -ceq 'UNK') {
    Stop-Unknown 'the purpose is UNK'
}
# Windows 11 is a workstation of version 10.0 from build 22000 on.
$windows11 = $version.Purpose -ceq 'WKS' -and $version.Major -eq 10 -and $version.Minor -eq 0 -and
    $version.Build -ge 22000
if (-not $windows11 -or $version.Build -lt $MinimumBuild) {
    exit 0
}
if ($version.Build -eq $MinimumBuild -and $MinimumPatchLevel -gt 0) {
    if ($null -eq $version.PatchLevel) {
        Stop-Unknown "no patch level in the registry on build $($version.Build)"
    }
    if ($version.PatchLevel -lt $MinimumPatchLevel) {
        exit 0
    }
}
$patch = $version.PatchLevel
if ($null -eq $patch) {
    $patch = '?'
}
Write-Output "Windows 11 10.0.$($version.Build).$patch"
exit 0
