# Oskavel.psm1: oskavel.exe's summary line and oskavel-table.exe's CSV as
# PowerShell objects. Runs in Windows PowerShell 5.1 and PowerShell 7, so it
# keeps to 5.1's language and cmdlets.
Set-StrictMode -Version 2.0

# The line's twelve words by place, as the table names its columns; the
# numbers are typed, the words kept as printed.
$script:LineWords = @('Purpose', 'Architecture', 'Platform', 'Major', 'Minor', 'Build', 'SP',
    'SPMajor', 'SPMinor', 'Detail', 'National', 'Install')
$script:LineNumbers = @('Major', 'Minor', 'Build', 'SPMajor', 'SPMinor')

# The table's typed columns; any other column passes through as text.
$script:TableIntColumns = @('Major', 'Minor', 'Build', 'SPMajor', 'SPMinor')
$script:TableLongColumns = @('PatchLevel', 'NewestPatchLevel')

function Find-OskavelExe {
    # Beside the module, then at the top of the download (the module is in
    # powershell\Oskavel, two folders below oskavel.exe), then on the PATH.
    $top = Split-Path -Parent (Split-Path -Parent $PSScriptRoot)
    foreach ($candidate in @((Join-Path $PSScriptRoot 'oskavel.exe'), (Join-Path $top 'oskavel.exe'))) {
        if (Test-Path -LiteralPath $candidate -PathType Leaf) {
            return $candidate
        }
    }
    $onPath = @(Get-Command -Name 'oskavel.exe' -CommandType Application -ErrorAction SilentlyContinue)
    if ($onPath.Count -gt 0) {
        return $onPath[0].Source
    }
    return $null
}

function Invoke-OskavelExe {
    # Runs the exe once with /batch and returns its standard output whole,
    # byte for byte (Latin-1 keeps each byte one character), and its exit
    # status. Its standard error is left to the console.
    param([string] $Exe)
    $start = New-Object System.Diagnostics.ProcessStartInfo
    $start.FileName = $Exe
    $start.Arguments = '/batch'
    $start.UseShellExecute = $false
    $start.CreateNoWindow = $true
    $start.RedirectStandardOutput = $true
    $start.StandardOutputEncoding = [System.Text.Encoding]::GetEncoding(28591)
    $start.WorkingDirectory = Split-Path -Parent $Exe
    $process = [System.Diagnostics.Process]::Start($start)
    try {
        $output = $process.StandardOutput.ReadToEnd()
        $process.WaitForExit()
        return New-Object PSObject -Property @{ Output = $output; Status = $process.ExitCode }
    } finally {
        $process.Dispose()
    }
}

function Test-OskavelLine {
    # Why the output of a run is no summary line, in the words of
    # oskavel-line.cmd (the last reason that holds is the one given: the
    # first ones say least), or $null for a summary line. Lines are split as
    # cmd.exe's FOR /F reads them: blank lines skipped, words between blanks
    # and tabs, the words of the last line looked at.
    param([string] $Output, [int] $Status)
    $lines = @($Output -split "`n" | ForEach-Object { $_ -replace "`r$", '' } |
            Where-Object { $_ -match '[^ \t]' })
    $words = @()
    if ($lines.Count -gt 0) {
        $words = @($lines[$lines.Count - 1] -split '[ \t]+' | Where-Object { $_ -ne '' })
    }
    $why = $null
    $first = @($words | Select-Object -First 12)
    if (@($first | Where-Object { $_ -cnotmatch '^[A-Za-z0-9_]+$' }).Count -gt 0) {
        $why = 'its words hold other characters than letters, digits and _'
    } else {
        foreach ($place in 3, 4, 5, 7, 8) {
            if ($place -lt $words.Count -and $words[$place] -cnotmatch '^[0-9]+$') {
                $why = 'its version words are not numbers'
            }
        }
        if ($words.Count -gt 6 -and $words[6] -cne 'SP') {
            $why = 'its 7th word is not SP'
        }
        if ($words.Count -lt 12) {
            $why = 'fewer than 12 words'
        }
    }
    if ($words.Count -eq 13) {
        $why = '13 words'
    }
    if ($words.Count -gt 13) {
        $why = 'more than 13 words'
    }
    if ($lines.Count -gt 1) {
        $why = "$($lines.Count) lines instead of one"
    }
    $lineEnd = $Output.Length -eq 0 -or $Output.EndsWith("`n")
    if (-not $lineEnd) {
        $why = 'its last line has no line end'
    } elseif ($Status -ne 0) {
        $why = 'a stop message'
    }
    if (@($lines | Where-Object { ($_ -split '[ \t]+' | Where-Object { $_ -ne '' } |
                    Select-Object -First 1) -ceq 'Usage:' }).Count -gt 0) {
        $why = 'the usage line'
    }
    if ($lines.Count -eq 0) {
        $why = 'oskavel.exe printed nothing'
    }
    return $why
}

function Read-OskavelCurrentVersion {
    # What the summary line lacks, from the registry's 64-bit view even in a
    # 32-bit PowerShell (a 32-bit Windows has that view alone). Returns a
    # hashtable of UBR, DisplayVersion, ReleaseId and EditionID, each $null
    # where the value is missing or cannot be read; the tests replace this
    # function.
    $values = @{ UBR = $null; DisplayVersion = $null; ReleaseId = $null; EditionID = $null }
    $base = $null
    try {
        $base = [Microsoft.Win32.RegistryKey]::OpenBaseKey([Microsoft.Win32.RegistryHive]::LocalMachine,
            [Microsoft.Win32.RegistryView]::Registry64)
        $key = $base.OpenSubKey('SOFTWARE\Microsoft\Windows NT\CurrentVersion')
        if ($null -ne $key) {
            try {
                foreach ($name in @($values.Keys)) {
                    $values[$name] = $key.GetValue($name)
                }
            } finally {
                $key.Close()
            }
        }
    } catch {
        # No registry (not Windows) or no right to read it: unknown, not an error.
        $null = $_
    } finally {
        if ($null -ne $base) {
            $base.Close()
        }
    }
    return $values
}

function ConvertTo-OskavelPatchLevel {
    # UBR is a REG_DWORD, which .NET hands over as a signed Int32: the
    # 32-bit unsigned number it holds, or $null for any other kind of value.
    param($Value)
    if ($Value -is [int]) {
        return [long][System.BitConverter]::ToUInt32([System.BitConverter]::GetBytes([int]$Value), 0)
    }
    return $null
}

function ConvertTo-OskavelText {
    param($Value)
    if ($Value -is [string] -and $Value -ne '') {
        return $Value
    }
    return $null
}

function Find-OskavelNamesFile {
    # Beside the module, then where the download keeps it: recipes\ at its
    # top, two folders above the module.
    $top = Split-Path -Parent (Split-Path -Parent $PSScriptRoot)
    foreach ($candidate in @((Join-Path $PSScriptRoot 'windows-names.txt'),
            (Join-Path (Join-Path $top 'recipes') 'windows-names.txt'))) {
        if (Test-Path -LiteralPath $candidate -PathType Leaf) {
            return $candidate
        }
    }
    return $null
}

function Get-OskavelWindowsName {
    # The name windows-names.txt gives a version, build and purpose, by the
    # rule in its header: a build line of exactly this build; else the
    # family of the newest from line at or below the build, with the build
    # number; else the bare version. $null where the file cannot be read.
    param([string] $NamesFile, [int] $Major, [int] $Minor, [int] $Build, [string] $Purpose)
    $bare = "Windows $Major.$Minor, build $Build"
    if (-not $NamesFile) {
        return $null
    }
    try {
        $lines = [System.IO.File]::ReadAllLines($NamesFile, [System.Text.Encoding]::ASCII)
    } catch {
        return $null
    }
    $role = $null
    if ($Purpose -ceq 'WKS') {
        $role = 'WKS'
    } elseif ($Purpose -ceq 'SVR' -or $Purpose -ceq 'SDC') {
        $role = 'SVR'
    }
    if ($null -eq $role) {
        return $bare
    }
    $version = "$Major.$Minor"
    $family = $null
    $familyFrom = -1
    foreach ($line in $lines) {
        if ($line -cnotmatch '^(build|from) ([0-9]+\.[0-9]+) ([0-9]+) (WKS|SVR) (\S.*)$') {
            continue
        }
        $kind = $Matches[1]
        $name = $Matches[5].TrimEnd()
        $from = 0
        if ($Matches[2] -cne $version -or $Matches[4] -cne $role -or
            -not [int]::TryParse($Matches[3], [ref] $from)) {
            continue
        }
        if ($kind -ceq 'build' -and $from -eq $Build) {
            return $name
        }
        if ($kind -ceq 'from' -and $from -le $Build -and $from -gt $familyFrom) {
            $family = $name
            $familyFrom = $from
        }
    }
    if ($null -ne $family) {
        return "$family, build $Build"
    }
    return $bare
}

function New-OskavelError {
    param([string] $Message, [string] $Id, [System.Management.Automation.ErrorCategory] $Category,
        $Target)
    $exception = New-Object System.InvalidOperationException $Message
    return New-Object System.Management.Automation.ErrorRecord $exception, $Id, $Category, $Target
}

function Get-OskavelVersion {
    <#
    .SYNOPSIS
    Windows' version, edition and role as oskavel.exe's summary line tells them, as one object.

    .DESCRIPTION
    Runs oskavel.exe /batch once and returns its summary line as an object
    whose properties are named like the columns of oskavel-table.exe's CSV:
    Purpose, Architecture, Platform, Major, Minor, Build, SP, SPMajor,
    SPMinor, Detail, National, Install (Major, Minor, Build, SPMajor and
    SPMinor as [int]); PatchLevel ([long], the registry's UBR), VersionName
    (DisplayVersion, else ReleaseId) and EditionID, read from the 64-bit
    view of HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion, $null where
    the registry does not hold them; WindowsName, the name that
    recipes\windows-names.txt gives the version, build and purpose ($null
    without that file); and Path, the exe that ran.

    Without -Path it runs the oskavel.exe beside the module, else the one at
    the top of the download (two folders above powershell\Oskavel), else the
    one on the PATH.

    It takes the output only when it is one summary line as
    recipes\oskavel-line.cmd takes it: exactly one line with its line end,
    twelve words of letters, digits and _ alone, SP the seventh, digits
    where the numbers are, from a run that ended with status 0, and not the
    usage line. Otherwise it stops with a terminating error whose message
    ends with the reason, in oskavel-line.cmd's words (such as "13 words" or
    "a stop message"), and returns nothing.

    .PARAMETER Path
    The oskavel.exe to run.

    .EXAMPLE
    $v = Get-OskavelVersion
    if ($v.Major -eq 10 -and $v.Build -ge 22000 -and $v.Purpose -eq 'WKS') { 'Windows 11' }
    #>
    [CmdletBinding()]
    param([string] $Path)

    if ($PSBoundParameters.ContainsKey('Path')) {
        $exe = $PSCmdlet.GetUnresolvedProviderPathFromPSPath($Path)
        if (-not (Test-Path -LiteralPath $exe -PathType Leaf)) {
            $PSCmdlet.ThrowTerminatingError((New-OskavelError "no summary line: no oskavel.exe found ($exe)" `
                        'OskavelExeNotFound' ObjectNotFound $exe))
        }
    } else {
        $exe = Find-OskavelExe
        if ($null -eq $exe) {
            $PSCmdlet.ThrowTerminatingError((New-OskavelError 'no summary line: no oskavel.exe found' `
                        'OskavelExeNotFound' ObjectNotFound $null))
        }
    }
    try {
        $run = Invoke-OskavelExe -Exe $exe
    } catch {
        $PSCmdlet.ThrowTerminatingError((New-OskavelError "no summary line: $exe could not be started: $($_.Exception.Message)" `
                    'OskavelExeNotStarted' ResourceUnavailable $exe))
    }
    $why = Test-OskavelLine -Output $run.Output -Status $run.Status
    $words = @($run.Output -split '[ \t\r\n]+' | Where-Object { $_ -ne '' })
    $numbers = @{}
    if ($null -eq $why) {
        foreach ($place in 0..11) {
            $name = $script:LineWords[$place]
            if ($script:LineNumbers -contains $name) {
                $number = 0
                if (-not [int]::TryParse($words[$place], [System.Globalization.NumberStyles]::None,
                        [System.Globalization.CultureInfo]::InvariantCulture, [ref] $number)) {
                    # Digits too many for a number: no version Windows has.
                    $why = 'its version words are not numbers'
                }
                $numbers[$name] = $number
            }
        }
    }
    if ($null -ne $why) {
        $PSCmdlet.ThrowTerminatingError((New-OskavelError "no summary line: $why" 'OskavelNoSummaryLine' `
                    InvalidData $exe))
    }

    $version = New-Object System.Collections.Specialized.OrderedDictionary
    $version['PSTypeName'] = 'Oskavel.Version'
    foreach ($place in 0..11) {
        $name = $script:LineWords[$place]
        if ($numbers.ContainsKey($name)) {
            $version[$name] = $numbers[$name]
        } else {
            $version[$name] = $words[$place]
        }
    }
    $registry = Read-OskavelCurrentVersion
    $versionName = ConvertTo-OskavelText $registry['DisplayVersion']
    if ($null -eq $versionName) {
        $versionName = ConvertTo-OskavelText $registry['ReleaseId']
    }
    $version['PatchLevel'] = ConvertTo-OskavelPatchLevel $registry['UBR']
    $version['VersionName'] = $versionName
    $version['EditionID'] = ConvertTo-OskavelText $registry['EditionID']
    $version['WindowsName'] = Get-OskavelWindowsName -NamesFile (Find-OskavelNamesFile) `
        -Major $numbers['Major'] -Minor $numbers['Minor'] -Build $numbers['Build'] -Purpose $words[0]
    $version['Path'] = $exe
    return [pscustomobject] $version
}

function ConvertFrom-OskavelCell {
    # One typed cell of the table into $Value: $null when empty. Returns
    # $false for a cell that does not hold what its column holds.
    param([string] $Column, [string] $Cell, [ref] $Value)
    $Value.Value = $null
    if ($Cell -eq '') {
        return $true
    }
    $invariant = [System.Globalization.CultureInfo]::InvariantCulture
    $digits = [System.Globalization.NumberStyles]::None
    if ($script:TableIntColumns -contains $Column) {
        $number = 0
        $ok = [int]::TryParse($Cell, $digits, $invariant, [ref] $number)
        $Value.Value = $number
        return $ok
    }
    if ($script:TableLongColumns -contains $Column) {
        $number = [long]0
        $ok = [long]::TryParse($Cell, $digits, $invariant, [ref] $number) -and $number -le [uint32]::MaxValue
        $Value.Value = $number
        return $ok
    }
    if ($Column -ceq 'Recorded') {
        $moment = [datetime]::MinValue
        $styles = [System.Globalization.DateTimeStyles]::AdjustToUniversal -bor
        [System.Globalization.DateTimeStyles]::AssumeUniversal
        $ok = [datetime]::TryParseExact($Cell, "yyyy-MM-dd'T'HH:mm:ss'Z'", $invariant, $styles, [ref] $moment)
        $Value.Value = $moment
        return $ok
    }
    if ($Column -ceq 'Behind') {
        if ($Cell -ceq 'yes') {
            $Value.Value = $true
        } elseif ($Cell -ceq 'no') {
            $Value.Value = $false
        }
        return $Cell -ceq 'yes' -or $Cell -ceq 'no' -or $Cell -ceq 'unknown'
    }
    $Value.Value = $Cell
    return $true
}

function Import-OskavelTable {
    <#
    .SYNOPSIS
    The rows of oskavel-table.exe's CSV as typed objects.

    .DESCRIPTION
    Reads the CSV that oskavel-table.exe writes and returns one object per
    row, its properties the table's columns: Major, Minor, Build, SPMajor
    and SPMinor as [int]; PatchLevel and NewestPatchLevel as [long] (the
    registry keeps them as unsigned 32-bit numbers); Recorded as a [datetime]
    in UTC; Behind as $true ("yes"), $false ("no") or $null ("unknown"). An
    empty cell of a typed column is $null (a machine whose inventory file held
    no summary line has empty words). Every other column, today's and any
    the table gains, passes through as the text it holds.

    A cell whose text starts with a character that makes a spreadsheet read
    it as a formula (=, +, -, @, or a tab or carriage return) carries a
    leading ' that the table added, so that Excel shows the text rather
    than running it. The ' is kept: the objects are the table as written,
    and a row sent on to Export-Csv stays as safe as it was. The text the
    machine wrote is what follows the '; to compare with it, strip it:
    ($row.Date -replace "^'", '').

    A typed cell that holds anything else stops the import with an error
    naming its row and column: the file is not one the table wrote.

    .PARAMETER Path
    The CSV file.

    .EXAMPLE
    Import-OskavelTable .\fleet.csv | Where-Object { $_.Behind } | Sort-Object Build | Format-Table Computer, Build, PatchLevel, NewestPatchLevel
    #>
    [CmdletBinding()]
    param([Parameter(Mandatory = $true, Position = 0)] [string] $Path)

    $file = $PSCmdlet.GetUnresolvedProviderPathFromPSPath($Path)
    if (-not (Test-Path -LiteralPath $file -PathType Leaf)) {
        $PSCmdlet.ThrowTerminatingError((New-OskavelError "no such file: $file" 'OskavelTableNotFound' `
                    ObjectNotFound $file))
    }
    # Import-Csv of 5.1 reads a file without a BOM in the ANSI code page;
    # the table's CSV is UTF-8 with a BOM, read as UTF-8 whichever way.
    $rowNumber = 1
    foreach ($row in @(Import-Csv -LiteralPath $file -Encoding UTF8)) {
        $rowNumber += 1
        $typed = New-Object System.Collections.Specialized.OrderedDictionary
        $typed['PSTypeName'] = 'Oskavel.TableRow'
        foreach ($property in $row.PSObject.Properties) {
            $cell = $null
            if (-not (ConvertFrom-OskavelCell -Column $property.Name -Cell ([string]$property.Value) -Value ([ref] $cell))) {
                $PSCmdlet.ThrowTerminatingError((New-OskavelError `
                            "$file, row $rowNumber`: its $($property.Name), '$($property.Value)', is not what that column holds" `
                            'OskavelTableCell' InvalidData $file))
            }
            $typed[$property.Name] = $cell
        }
        [pscustomobject] $typed
    }
}

Export-ModuleMember -Function Get-OskavelVersion, Import-OskavelTable
