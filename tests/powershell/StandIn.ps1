# Helpers the tests dot-source: stand-in exes that print chosen bytes and end
# with a chosen status, and copies of the module laid out as admins lay it.

$script:SourceFolder = (Resolve-Path (Join-Path $PSScriptRoot '../../powershell')).Path
$script:NamesFile = (Resolve-Path (Join-Path $PSScriptRoot '../../recipes/windows-names.txt')).Path
# The folder names admins' paths have: blanks and parentheses.
$script:Tools = 'Oskavel tools (x86)'
$script:Windows11 = "WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ F`r`n"

function New-StandInExe {
    # FOLDER/oskavel.exe: a shell script that prints OUTPUT's bytes (each
    # character one byte) and ends with STATUS; /bin/sh and cat alone, as
    # cheap to start as a program can be. Its path is always absolute, so
    # $0 names its folder.
    param([string] $Folder, [string] $Output, [int] $Status = 0, [string] $Name = 'oskavel.exe')
    $null = New-Item -ItemType Directory -Force -Path $Folder
    [System.IO.File]::WriteAllBytes((Join-Path $Folder 'replay-output.bin'),
        [System.Text.Encoding]::GetEncoding(28591).GetBytes($Output))
    $exe = Join-Path $Folder $Name
    [System.IO.File]::WriteAllText($exe,
        "#!/bin/sh`ncat `"`${0%/*}/replay-output.bin`"`nexit $Status`n")
    [System.IO.File]::SetUnixFileMode($exe, [System.IO.UnixFileMode]'UserRead, UserWrite, UserExecute')
    return $exe
}

function Copy-OskavelKit {
    # The download's layout under TOP: the module in powershell\Oskavel, the
    # detection scripts in powershell\, windows-names.txt in recipes\
    # (unless -NoNames). Returns the module's manifest.
    param([string] $Top, [switch] $NoNames)
    $module = Join-Path $Top 'powershell/Oskavel'
    $null = New-Item -ItemType Directory -Force -Path $module
    Copy-Item -Path (Join-Path $script:SourceFolder 'Oskavel/*') -Destination $module
    Copy-Item -Path (Join-Path $script:SourceFolder '*.ps1') -Destination (Join-Path $Top 'powershell')
    if (-not $NoNames) {
        $recipes = Join-Path $Top 'recipes'
        $null = New-Item -ItemType Directory -Force -Path $recipes
        Copy-Item -LiteralPath $script:NamesFile -Destination $recipes
    }
    return Join-Path $module 'Oskavel.psd1'
}

function Use-OskavelModule {
    # The one copy of the module in the session, from MANIFEST: Pester's
    # mocks want a single module of the name.
    param([string] $Manifest)
    Get-Module -Name Oskavel | Remove-Module -Force
    Import-Module -Name $Manifest -Force
}
