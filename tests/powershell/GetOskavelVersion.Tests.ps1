# Get-OskavelVersion over stand-in exes: where it finds the exe, which
# output it takes as the summary line (the rules of oskavel-line.cmd, case
# for case), the registry's values and the Windows name.

BeforeDiscovery {
    # The tables of cases use its lines.
    . (Join-Path $PSScriptRoot 'StandIn.ps1')
}

BeforeAll {
    . (Join-Path $PSScriptRoot 'StandIn.ps1')
    $script:Work = Join-Path ([System.IO.Path]::GetTempPath()) "oskavel-pester-$PID"
    $script:Kit = Join-Path $Work $Tools
    Use-OskavelModule (Copy-OskavelKit -Top $Kit)
    $script:SavedPath = $env:PATH
}

AfterAll {
    $env:PATH = $SavedPath
    Remove-Module Oskavel -ErrorAction SilentlyContinue
    Remove-Item -Recurse -Force -LiteralPath $Work -ErrorAction SilentlyContinue
}

Describe 'where it finds oskavel.exe' {
    BeforeEach {
        # A PATH of one empty folder, so that only the case's exe is found.
        $script:Empty = Join-Path $Work 'empty'
        $null = New-Item -ItemType Directory -Force -Path $Empty
        $env:PATH = "$Empty$([System.IO.Path]::PathSeparator)/usr/bin$([System.IO.Path]::PathSeparator)/bin"
    }

    It 'runs the exe <Layout>' -ForEach @(
        @{ Layout = 'beside the module'; Place = 'powershell/Oskavel' }
        @{ Layout = 'at the top of the download'; Place = '.' }
        @{ Layout = 'on the PATH only'; Place = 'bin' }
    ) {
        $top = Join-Path $Work ("layout-" + $Layout.Replace(' ', '-')) | Join-Path -ChildPath $Tools
        Use-OskavelModule (Copy-OskavelKit -Top $top)
        $folder = Join-Path $top $Place
        $exe = New-StandInExe -Folder $folder -Output $Windows11
        if ($Place -eq 'bin') {
            $env:PATH = "$folder$([System.IO.Path]::PathSeparator)$env:PATH"
        }
        $version = Get-OskavelVersion
        $version.Path | Should -Be (Get-Item -LiteralPath $exe).FullName
        $version.Build | Should -Be 26100
    }

    It 'prefers the exe beside the module to the one above it' {
        $top = Join-Path $Work 'both' | Join-Path -ChildPath $Tools
        Use-OskavelModule (Copy-OskavelKit -Top $top)
        $null = New-StandInExe -Folder $top -Output "SVR x86 NT 5 2 3790 SP 2 0 SVR_ENT _ F`r`n"
        $beside = New-StandInExe -Folder (Join-Path $top 'powershell/Oskavel') -Output $Windows11
        (Get-OskavelVersion).Path | Should -Be $beside
    }

    It 'raises an error, and returns nothing, without an exe' {
        $top = Join-Path $Work 'none' | Join-Path -ChildPath $Tools
        Use-OskavelModule (Copy-OskavelKit -Top $top)
        $got = $null
        { $script:got = Get-OskavelVersion } | Should -Throw -ExpectedMessage 'no summary line: no oskavel.exe found' -ErrorId 'OskavelExeNotFound,Get-OskavelVersion'
        $got | Should -BeNullOrEmpty
    }

    It 'raises an error for a -Path that names no file' {
        { Get-OskavelVersion -Path (Join-Path $Work 'missing/oskavel.exe') } |
            Should -Throw -ExpectedMessage 'no summary line: no oskavel.exe found (*missing*oskavel.exe)'
    }

    It 'raises an error for an exe that cannot start' {
        $folder = Join-Path $Work 'not-a-program'
        $exe = New-StandInExe -Folder $folder -Output $Windows11
        [System.IO.File]::SetUnixFileMode($exe, [System.IO.UnixFileMode]'UserRead, UserWrite')
        { Get-OskavelVersion -Path $exe } | Should -Throw -ExpectedMessage "no summary line: $exe could not be started: *"
    }

    It 'takes -Path relative to the current location' {
        $folder = Join-Path $Work 'relative'
        $null = New-StandInExe -Folder $folder -Output $Windows11
        Push-Location $Work
        try {
            (Get-OskavelVersion -Path 'relative/oskavel.exe').Path | Should -Be (Join-Path $folder 'oskavel.exe')
        } finally {
            Pop-Location
        }
    }

    AfterAll {
        $env:PATH = $SavedPath
        Use-OskavelModule (Join-Path $Kit 'powershell/Oskavel/Oskavel.psd1')
    }
}

Describe 'which output it takes as the summary line' {
    # The lines of the recipes' own table of cases, each with the reason
    # oskavel-line.cmd gives, and a few that only PowerShell meets.
    It 'refuses <Case>: <Why>' -ForEach @(
        @{ Case = 'no output'; Output = ''; Status = 0; Why = 'oskavel.exe printed nothing' }
        @{ Case = 'no output, status 1'; Output = ''; Status = 1; Why = 'oskavel.exe printed nothing' }
        @{ Case = 'stop, status 1'; Output = "Windows NTDLL library is not present - error 1114, 0x0000045A.`r`n"; Status = 1; Why = 'a stop message' }
        @{ Case = 'usage line'; Output = "`r`nUsage: oskavel.exe [/batch | /help]`r`n"; Status = 0; Why = 'the usage line' }
        @{ Case = 'thirteen words'; Output = "WKS Not recognized NT 10 0 19045 SP 0 0 PRO _ F`r`n"; Status = 0; Why = '13 words' }
        @{ Case = 'line, status 1'; Output = $Windows11; Status = 1; Why = 'a stop message' }
        @{ Case = 'no line end'; Output = $Windows11.TrimEnd(); Status = 0; Why = 'its last line has no line end' }
        @{ Case = 'no line end, status 1'; Output = $Windows11.TrimEnd(); Status = 1; Why = 'its last line has no line end' }
        @{ Case = 'a carriage return alone'; Output = $Windows11.TrimEnd() + "`r"; Status = 0; Why = 'its last line has no line end' }
        @{ Case = 'letters for numbers'; Output = "WKS AMD64 NT 1O 0 26100 SP 0 0 PRO _ F`r`n"; Status = 0; Why = 'its version words are not numbers' }
        @{ Case = 'a number too big for one'; Output = "WKS AMD64 NT 10 0 99999999999 SP 0 0 PRO _ F`r`n"; Status = 0; Why = 'its version words are not numbers' }
        @{ Case = 'two lines'; Output = $Windows11 + $Windows11; Status = 0; Why = '2 lines instead of one' }
        @{ Case = '7th word not SP'; Output = "WKS AMD64 NT 10 0 26100 XP 0 0 PRO _ F`r`n"; Status = 0; Why = 'its 7th word is not SP' }
        @{ Case = 'sp in small letters'; Output = "WKS AMD64 NT 10 0 26100 sp 0 0 PRO _ F`r`n"; Status = 0; Why = 'its 7th word is not SP' }
        @{ Case = 'eleven words'; Output = "WKS AMD64 NT 10 0 26100 SP 0 0 PRO _`r`n"; Status = 0; Why = 'fewer than 12 words' }
        @{ Case = 'fourteen words'; Output = "WKS Not recognized NT 10 0 19045 SP 0 0 PRO _ F X`r`n"; Status = 0; Why = 'more than 13 words' }
        @{ Case = 'ampersand in a word'; Output = "WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ F&echo.INJECTED`r`n"; Status = 0; Why = 'its words hold other characters than letters, digits and _' }
        @{ Case = 'quote in a word'; Output = "WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ `"`r`n"; Status = 0; Why = 'its words hold other characters than letters, digits and _' }
        @{ Case = 'a letter beyond ASCII'; Output = "WKS AMD64 NT 10 0 26100 SP 0 0 PR$([char]0xC9) _ F`r`n"; Status = 0; Why = 'its words hold other characters than letters, digits and _' }
    ) {
        $exe = New-StandInExe -Folder (Join-Path $Work "line-$($Case.Replace(' ', '-'))") -Output $Output -Status $Status
        $got = $null
        { $script:got = Get-OskavelVersion -Path $exe } |
            Should -Throw -ExpectedMessage "no summary line: $Why" -ErrorId 'OskavelNoSummaryLine,Get-OskavelVersion'
        $got | Should -BeNullOrEmpty
    }

    It 'takes <Case>' -ForEach @(
        @{ Case = 'Windows 11'; Output = $Windows11; Words = 'WKS', 'AMD64', 'NT', 10, 0, 26100, 'SP', 0, 0, 'PRO', '_', 'F' }
        @{ Case = 'a line ending in LF alone'; Output = "WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ F`n"; Words = 'WKS', 'AMD64', 'NT', 10, 0, 26100, 'SP', 0, 0, 'PRO', '_', 'F' }
        @{ Case = 'UNK on build 26100'; Output = "UNK AMD64 NT 10 0 26100 SP 0 0 UNK UNK UNK`r`n"; Words = 'UNK', 'AMD64', 'NT', 10, 0, 26100, 'SP', 0, 0, 'UNK', 'UNK', 'UNK' }
        @{ Case = 'Itanium'; Output = "SVR ia64 NT 5 2 3790 SP 2 0 SVR_ENT _ F`r`n"; Words = 'SVR', 'ia64', 'NT', 5, 2, 3790, 'SP', 2, 0, 'SVR_ENT', '_', 'F' }
        @{ Case = '32-bit Windows 10'; Output = "WKS x86 NT 10 0 19045 SP 0 0 PRO _ F`r`n"; Words = 'WKS', 'x86', 'NT', 10, 0, 19045, 'SP', 0, 0, 'PRO', '_', 'F' }
        @{ Case = 'unknown words'; Output = "UNK Unknown NT 10 0 19045 SP 0 0 UNK UNK UNK`r`n"; Words = 'UNK', 'Unknown', 'NT', 10, 0, 19045, 'SP', 0, 0, 'UNK', 'UNK', 'UNK' }
    ) {
        $exe = New-StandInExe -Folder (Join-Path $Work "take-$($Case.Replace(' ', '-'))") -Output $Output
        $version = Get-OskavelVersion -Path $exe
        $names = 'Purpose', 'Architecture', 'Platform', 'Major', 'Minor', 'Build', 'SP', 'SPMajor', 'SPMinor', 'Detail', 'National', 'Install'
        @($version.PSObject.Properties.Name) | Should -Be @($names + 'PatchLevel', 'VersionName', 'EditionID', 'WindowsName', 'Path')
        foreach ($place in 0..11) {
            $version.($names[$place]) | Should -BeExactly $Words[$place] -Because $names[$place]
            $version.($names[$place]) | Should -BeOfType $Words[$place].GetType() -Because $names[$place]
        }
        $version.PSObject.TypeNames[0] | Should -Be 'Oskavel.Version'
    }
}

Describe 'the registry''s values' {
    BeforeAll {
        $script:Exe = New-StandInExe -Folder (Join-Path $Work 'registry') -Output $Windows11
    }

    It 'reads <Case>' -ForEach @(
        @{ Case = 'the values of Windows 11 24H2'; Values = @{ UBR = 4061; DisplayVersion = '24H2'; ReleaseId = '2009'; EditionID = 'Professional' }; PatchLevel = [long]4061; VersionName = '24H2'; EditionID = 'Professional' }
        @{ Case = 'ReleaseId where DisplayVersion is missing'; Values = @{ UBR = 1; DisplayVersion = $null; ReleaseId = '1909'; EditionID = 'Enterprise' }; PatchLevel = [long]1; VersionName = '1909'; EditionID = 'Enterprise' }
        @{ Case = 'ReleaseId where DisplayVersion is empty'; Values = @{ UBR = 0; DisplayVersion = ''; ReleaseId = '1607'; EditionID = 'EnterpriseS' }; PatchLevel = [long]0; VersionName = '1607'; EditionID = 'EnterpriseS' }
        @{ Case = 'a patch level above 2^31 as unsigned'; Values = @{ UBR = -1; DisplayVersion = $null; ReleaseId = $null; EditionID = $null }; PatchLevel = [long]4294967295; VersionName = $null; EditionID = $null }
        @{ Case = 'nothing where the registry has nothing'; Values = @{ UBR = $null; DisplayVersion = $null; ReleaseId = $null; EditionID = $null }; PatchLevel = $null; VersionName = $null; EditionID = $null }
        @{ Case = 'no patch level from a value of another kind'; Values = @{ UBR = '4061'; DisplayVersion = $null; ReleaseId = $null; EditionID = $null }; PatchLevel = $null; VersionName = $null; EditionID = $null }
    ) {
        $answer = $Values
        Mock -ModuleName Oskavel Read-OskavelCurrentVersion { $answer }
        $version = Get-OskavelVersion -Path $Exe
        $version.PatchLevel | Should -Be $PatchLevel
        if ($null -ne $PatchLevel) {
            $version.PatchLevel | Should -BeOfType [long]
        }
        $version.VersionName | Should -Be $VersionName
        $version.EditionID | Should -Be $EditionID
    }

    It 'asks the registry once and leaves its values unknown where it has none' {
        # Not on Windows there is no registry: the real reader answers
        # nothing rather than failing.
        $version = Get-OskavelVersion -Path $Exe
        if (-not $IsWindows) {
            $version.PatchLevel | Should -BeNullOrEmpty
            $version.VersionName | Should -BeNullOrEmpty
        }
    }
}

Describe 'the Windows name' {
    It 'names <Line> "<Name>"' -ForEach @(
        @{ Line = 'WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ F'; Name = 'Windows 11 24H2' }
        @{ Line = 'SDC AMD64 NT 10 0 26100 SP 0 0 SVR_DC _ F'; Name = 'Windows Server 2025' }
        @{ Line = 'SVR AMD64 NT 10 0 20348 SP 0 0 SVR_STD _ F'; Name = 'Windows Server 2022' }
        @{ Line = 'WKS AMD64 NT 10 0 22635 SP 0 0 PRO _ F'; Name = 'Windows 11, build 22635' }
        @{ Line = 'WKS AMD64 NT 10 0 19046 SP 0 0 PRO _ F'; Name = 'Windows 10, build 19046' }
        @{ Line = 'WKS AMD64 NT 10 0 21999 SP 0 0 PRO _ F'; Name = 'Windows 10, build 21999' }
        @{ Line = 'SVR AMD64 NT 10 0 26300 SP 0 0 SVR_STD _ F'; Name = 'Windows Server, build 26300' }
        @{ Line = 'UNK AMD64 NT 10 0 26100 SP 0 0 UNK UNK UNK'; Name = 'Windows 10.0, build 26100' }
        @{ Line = 'WHS x86 NT 6 0 6002 SP 2 0 WHS _ F'; Name = 'Windows 6.0, build 6002' }
        @{ Line = 'WKS x86 NT 6 1 7601 SP 1 0 PRO _ F'; Name = 'Windows 7 SP1' }
        @{ Line = 'SVR x86 NT 5 2 3790 SP 2 0 SVR_ENT _ F'; Name = 'Windows Server 2003' }
        @{ Line = 'WKS x86 NT 6 4 9841 SP 0 0 PRO _ F'; Name = 'Windows 6.4, build 9841' }
    ) {
        $exe = New-StandInExe -Folder (Join-Path $Work 'names') -Output "$Line`r`n"
        (Get-OskavelVersion -Path $exe).WindowsName | Should -BeExactly $Name
    }

    It 'reads windows-names.txt beside the module before the download''s' {
        $top = Join-Path $Work 'names-beside' | Join-Path -ChildPath $Tools
        $module = Copy-OskavelKit -Top $top
        Set-Content -LiteralPath (Join-Path (Split-Path $module) 'windows-names.txt') -Value 'build 10.0 26100 WKS Our own name'
        Use-OskavelModule $module
        try {
            $exe = New-StandInExe -Folder (Join-Path $Work 'names') -Output $Windows11
            (Get-OskavelVersion -Path $exe).WindowsName | Should -BeExactly 'Our own name'
        } finally {
            Use-OskavelModule (Join-Path $Kit 'powershell/Oskavel/Oskavel.psd1')
        }
    }

    It 'leaves it $null without windows-names.txt' {
        $top = Join-Path $Work 'no-names' | Join-Path -ChildPath $Tools
        Use-OskavelModule (Copy-OskavelKit -Top $top -NoNames)
        try {
            $exe = New-StandInExe -Folder (Join-Path $Work 'names') -Output $Windows11
            $version = Get-OskavelVersion -Path $exe
            $version.WindowsName | Should -BeNullOrEmpty
            $version.Build | Should -Be 26100
        } finally {
            Use-OskavelModule (Join-Path $Kit 'powershell/Oskavel/Oskavel.psd1')
        }
    }
}
