# Import-OskavelTable over a small CSV as oskavel-table.exe writes it (UTF-8
# with a BOM, CR LF), with the two columns the table is gaining at its end.

BeforeAll {
    Import-Module (Join-Path $PSScriptRoot '../../powershell/Oskavel/Oskavel.psd1') -Force
    $script:Csv = Join-Path ([System.IO.Path]::GetTempPath()) "oskavel-table-$PID.csv"
    $script:Header = 'Computer,Date,Purpose,Architecture,Platform,Major,Minor,Build,SP,SPMajor,SPMinor,Detail,National,Install,PatchLevel,VersionName,EditionID,Recorded,NewestPatchLevel,Behind,WindowsName,NoneReason'
    function Write-Table([string[]] $Rows) {
        [System.IO.File]::WriteAllText($Csv, (@($Header) + $Rows -join "`r`n") + "`r`n", (New-Object System.Text.UTF8Encoding $true))
    }
}

AfterAll {
    Remove-Item -LiteralPath $Csv -ErrorAction SilentlyContinue
}

Describe 'Import-OskavelTable' {
    It 'types the numbers, the moment and Behind, and passes the rest through' {
        Write-Table @(
            '"PC-1","Sun 12/13/2026","WKS","AMD64","NT","10","0","26100","SP","0","0","PRO","_","F","4294967295","24H2","Professional","2026-12-13T08:05:09Z","4294967295","no","Windows 11 24H2",""'
            '"PC-2","''=1+2","","","","","","","","","","","","","","","","2026-12-13T08:05:09Z","","unknown","","stop message"'
            '"PÇ-3","Sun","WKS","AMD64","NT","10","0","26100","SP","0","0","PRO","_","F","1","24H2","Professional","2026-01-01T00:00:00Z","4061","yes","Windows 11 24H2",""')
        $rows = @(Import-OskavelTable $Csv)
        $rows.Count | Should -Be 3
        $rows[0].Build | Should -BeOfType [int]
        $rows[0].Build | Should -Be 26100
        $rows[0].PatchLevel | Should -BeOfType [long]
        $rows[0].PatchLevel | Should -Be 4294967295
        $rows[0].Recorded | Should -BeOfType [datetime]
        $rows[0].Recorded.Kind | Should -Be 'Utc'
        $rows[0].Recorded | Should -Be ([datetime]::new(2026, 12, 13, 8, 5, 9, [DateTimeKind]::Utc))
        $rows[0].Behind | Should -BeExactly $false
        $rows[0].WindowsName | Should -BeExactly 'Windows 11 24H2'
        $rows[1].Date | Should -BeExactly "'=1+2"
        $rows[1].Major | Should -BeNullOrEmpty
        $rows[1].Behind | Should -BeNullOrEmpty
        $rows[1].NoneReason | Should -BeExactly 'stop message'
        $rows[2].Computer | Should -BeExactly 'PÇ-3'
        $rows[2].Behind | Should -BeExactly $true
    }

    It 'stops at a cell that is not its column''s: <Case>' -ForEach @(
        @{ Case = 'a word for a number'; Column = 'Build'; Row = '"PC","d","WKS","AMD64","NT","10","0","x","SP","0","0","PRO","_","F","1","","","2026-12-13T08:05:09Z","1","no","",""' }
        @{ Case = 'a patch level above 32 bits'; Column = 'PatchLevel'; Row = '"PC","d","WKS","AMD64","NT","10","0","1","SP","0","0","PRO","_","F","4294967296","","","2026-12-13T08:05:09Z","1","no","",""' }
        @{ Case = 'a moment without its Z'; Column = 'Recorded'; Row = '"PC","d","WKS","AMD64","NT","10","0","1","SP","0","0","PRO","_","F","1","","","2026-12-13T08:05:09","1","no","",""' }
        @{ Case = 'another word for Behind'; Column = 'Behind'; Row = '"PC","d","WKS","AMD64","NT","10","0","1","SP","0","0","PRO","_","F","1","","","2026-12-13T08:05:09Z","1","maybe","",""' }
    ) {
        Write-Table @($Row)
        { Import-OskavelTable $Csv } | Should -Throw -ExpectedMessage "*row 2: its $Column, *"
    }

    It 'stops for a file that is not there' {
        { Import-OskavelTable (Join-Path $Csv 'missing.csv') } | Should -Throw -ExpectedMessage 'no such file: *'
    }
}
