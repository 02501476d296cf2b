# check-51.ps1's rules refuse what Windows PowerShell 5.1 cannot read, each planted
# in a copy of the shipped module, and passes the copy as it ships.

BeforeAll {
    . (Join-Path $PSScriptRoot 'ps51-rules.ps1')
    $script:Module = Join-Path $PSScriptRoot '../../powershell/Oskavel/Oskavel.psm1'
    $script:Work = Join-Path ([System.IO.Path]::GetTempPath()) "oskavel-check51-$PID"
    $script:Utf8Bom = New-Object System.Text.UTF8Encoding $true

    function Invoke-Check([string] $Text, [System.Text.Encoding] $Encoding = $Utf8Bom, [switch] $Alone) {
        # The module with TEXT added at its end, checked alone; with -Alone,
        # TEXT without the module: the rules walk every node of the module,
        # which is what takes the time, and TEXT shows the fault as well.
        Remove-Item -Recurse -Force -LiteralPath $Work -ErrorAction SilentlyContinue
        $null = New-Item -ItemType Directory -Path $Work
        $copy = Join-Path $Work 'Oskavel.psm1'
        $original = ''
        if (-not $Alone) {
            $original = [System.IO.File]::ReadAllText($Module)
        }
        [System.IO.File]::WriteAllText($copy, $original + $Text, $Encoding)
        $result = Get-Ps51Finding $Work
        $status = 0
        if ($result.Findings.Count -gt 0) {
            $status = 1
        }
        return @{ Status = $status; Said = (@($result.Findings) + "$($result.Files) files, $($result.Findings.Count) findings") -join "`n" }
    }
}

AfterAll {
    Remove-Item -Recurse -Force -LiteralPath $Work -ErrorAction SilentlyContinue
}

Describe 'the rules of check-51.ps1' {
    It 'passes the module as it ships' {
        $got = Invoke-Check ''
        $got.Said | Should -BeLike '*1 files, 0 findings'
        $got.Status | Should -Be 0
    }

    It 'refuses <What>' -ForEach @(
        @{ What = 'a ternary'; Text = "`$a = `$true ? 1 : 2`r`n"; Said = '*the ternary operator*' }
        @{ What = '??'; Text = "`$a = `$null ?? 1`r`n"; Said = '*the operator ?? *' }
        @{ What = '??='; Text = "`$a ??= 1`r`n"; Said = '*the operator ??= *' }
        @{ What = '?.'; Text = "`$a = `${b}?.Length`r`n"; Said = '*the operator ?. *' }
        @{ What = '?[]'; Text = "`$a = `${b}?[0]`r`n"; Said = '*the operator ?`[`] *' }
        @{ What = '&& between pipelines'; Text = "Get-Date && Get-Date`r`n"; Said = '*&& or || between pipelines*' }
        @{ What = '|| between pipelines'; Text = "Get-Date || Get-Date`r`n"; Said = '*&& or || between pipelines*' }
        @{ What = 'a clean block'; Text = "function f { process { } clean { } }`r`n"; Said = '*a clean block*' }
        @{ What = 'ForEach-Object -Parallel'; Text = "1, 2 | ForEach-Object -Parallel { `$_ }`r`n"; Said = '*ForEach-Object -Parallel*' }
        @{ What = '% -Parallel, shortened'; Text = "1, 2 | % -Par { `$_ }`r`n"; Said = '*ForEach-Object -Parallel*' }
        @{ What = 'Get-Content -AsByteStream'; Text = "gc x -AsByteStream`r`n"; Said = '*Get-Content -AsByteStream*' }
        @{ What = 'ConvertFrom-Json -AsHashtable'; Text = "'{}' | ConvertFrom-Json -AsHashtable`r`n"; Said = '*ConvertFrom-Json -AsHashtable*' }
        @{ What = 'Join-Path -AdditionalChildPath'; Text = "Join-Path a b -AdditionalChildPath c`r`n"; Said = '*Join-Path -AdditionalChildPath*' }
        @{ What = 'Invoke-WebRequest -SkipHeaderValidation'; Text = "iwr x -SkipHeaderValidation`r`n"; Said = '*Invoke-WebRequest -SkipHeaderValidation*' }
        @{ What = 'Test-Json'; Text = "Test-Json '{}'`r`n"; Said = '*the command Test-Json*' }
        @{ What = 'Get-Error'; Text = "Get-Error`r`n"; Said = '*the command Get-Error*' }
        @{ What = '-Encoding utf8NoBOM'; Text = "Set-Content x y -Encoding utf8NoBOM`r`n"; Said = '*-Encoding utf8NoBOM*' }
        @{ What = '$IsWindows'; Text = "if (`$IsWindows) { }`r`n"; Said = '*the variable $IsWindows*' }
        @{ What = '[Text.Encoding]::Latin1'; Text = "[System.Text.Encoding]::Latin1`r`n"; Said = '*Latin1*' }
        @{ What = 'a line end of LF alone'; Text = "`$a = 1`n`$b = 2`r`n"; Said = '*LF alone*' }
        @{ What = 'a line end of CR alone'; Text = "`$a = 1`r`$b = 2`r`n"; Said = '*.psm1:1: a line end other than CR LF (CR alone)*' }
        @{ What = 'an LF alone after a CR LF'; Text = "`$a = 1`r`n`n`$b = 2`r`n"; Said = '*.psm1:2: a line end other than CR LF (LF alone)*' }
        @{ What = 'a line that does not parse'; Text = "function {`r`n"; Said = '*does not parse*' }
    ) {
        $got = Invoke-Check $Text -Alone
        $got.Said | Should -BeLike $Said
        $got.Status | Should -Be 1
    }

    It 'refuses a file without a BOM' {
        $got = Invoke-Check "`$a = 1`r`n" (New-Object System.Text.UTF8Encoding $false) -Alone
        $got.Said | Should -BeLike '*no UTF-8 BOM*'
        $got.Status | Should -Be 1
    }
}

Describe 'check-51.ps1 itself' {
    It 'fails on a ternary planted in a copy of the module, and passes the module' {
        $null = Invoke-Check "`$a = `$true ? 1 : 2`r`n"
        # In this session: its exit sets the status a new PowerShell would
        # end with, without the seconds such a start takes.
        $said = & (Join-Path $PSScriptRoot 'check-51.ps1') $Work
        $LASTEXITCODE | Should -Be 1
        ($said -join "`n") | Should -BeLike '*the ternary operator*'
        $null = Invoke-Check ''
        $said = & (Join-Path $PSScriptRoot 'check-51.ps1') $Work
        $LASTEXITCODE | Should -Be 0
        ($said -join "`n") | Should -BeLike '*1 files, 0 findings'
    }
}
