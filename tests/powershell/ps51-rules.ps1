# ps51-rules.ps1, dot-sourced: the rules of check-51.ps1, so that its
# tests run them in their own session.

$script:newCommands = @('Test-Json', 'Get-Error', 'Join-String', 'Get-Uptime', 'Remove-Alias', 'Remove-Service',
    'ConvertFrom-Markdown', 'Show-Markdown', 'Get-MarkdownOption', 'Set-MarkdownOption',
    'Get-ExperimentalFeature', 'Enable-ExperimentalFeature', 'Disable-ExperimentalFeature',
    'Get-SecureRandom', 'ConvertTo-CliXml', 'ConvertFrom-CliXml', 'Get-PSSubsystem', 'Clear-RecycleBin')
# Parameters that 5.1's cmdlets lack: command and parameter.
$newParameters = @(
    @('ForEach-Object', 'Parallel'), @('ForEach-Object', 'ThrottleLimit'), @('ForEach-Object', 'AsJob'),
    @('Get-Content', 'AsByteStream'), @('Set-Content', 'AsByteStream'), @('Add-Content', 'AsByteStream'),
    @('ConvertFrom-Json', 'AsHashtable'), @('ConvertFrom-Json', 'Depth'), @('ConvertFrom-Json', 'NoEnumerate'),
    @('ConvertTo-Json', 'AsArray'), @('ConvertTo-Json', 'EscapeHandling'),
    @('Join-Path', 'AdditionalChildPath'),
    @('Invoke-WebRequest', 'SkipHeaderValidation'), @('Invoke-RestMethod', 'SkipHeaderValidation'),
    @('Invoke-WebRequest', 'SkipCertificateCheck'), @('Invoke-RestMethod', 'SkipCertificateCheck'),
    @('Invoke-WebRequest', 'Authentication'), @('Invoke-RestMethod', 'Authentication'),
    @('Invoke-WebRequest', 'Form'), @('Invoke-RestMethod', 'Form'),
    @('Invoke-RestMethod', 'StatusCodeVariable'), @('Invoke-RestMethod', 'ResponseHeadersVariable'),
    @('Import-Csv', 'UseQuotes'), @('Export-Csv', 'UseQuotes'), @('ConvertTo-Csv', 'UseQuotes'),
    @('Export-Csv', 'QuoteFields'), @('ConvertTo-Csv', 'QuoteFields'),
    @('Export-Csv', 'IncludeTypeInformation'), @('ConvertTo-Csv', 'IncludeTypeInformation'),
    @('Select-String', 'Raw'), @('Select-String', 'NoEmphasis'),
    @('Split-Path', 'Extension'), @('Split-Path', 'LeafBase'),
    @('Sort-Object', 'Top'), @('Sort-Object', 'Bottom'), @('Sort-Object', 'Stable'),
    @('Get-Date', 'AsUTC'), @('Get-Date', 'UnixTimeSeconds'), @('Select-Object', 'SkipIndex'),
    @('Get-ChildItem', 'FollowSymlink'), @('Tee-Object', 'Encoding'), @('Start-Process', 'Environment'),
    @('Test-Connection', 'TcpPort'), @('Test-Connection', 'Ping'), @('Wait-Process', 'Any'))
# The values of -Encoding that 5.1 does not know.
$newEncodings = @('utf8NoBOM', 'utf8BOM', 'ansi')
# Automatic variables that 5.1 lacks (under Set-StrictMode they stop it).
$newVariables = @('IsWindows', 'IsLinux', 'IsMacOS', 'IsCoreCLR', 'PSStyle', 'PSNativeCommandArgumentPassing',
    'PSNativeCommandUseErrorActionPreference')
# Members of .NET that the .NET Framework under 5.1 lacks: type and member.
$newMembers = @(@('System.Text.Encoding', 'Latin1'), @('System.IO.Path', 'GetRelativePath'),
    @('System.IO.Path', 'Join'), @('System.IO.File', 'SetUnixFileMode'), @('System.Convert', 'ToHexString'))
# The short names that stand for the commands above.
$aliases = @{ '%' = 'ForEach-Object'; 'foreach' = 'ForEach-Object'; 'gc' = 'Get-Content'; 'cat' = 'Get-Content';
    'type' = 'Get-Content'; 'ac' = 'Add-Content'; 'sort' = 'Sort-Object'; 'select' = 'Select-Object';
    'ipcsv' = 'Import-Csv'; 'epcsv' = 'Export-Csv'; 'iwr' = 'Invoke-WebRequest'; 'irm' = 'Invoke-RestMethod';
    'sls' = 'Select-String'; 'gci' = 'Get-ChildItem'; 'ls' = 'Get-ChildItem'; 'dir' = 'Get-ChildItem';
    'gi' = 'Get-Item'; 'tee' = 'Tee-Object'; 'start' = 'Start-Process'; 'saps' = 'Start-Process' }

function Add-Finding([string] $File, [int] $Line, [string] $What) {
    $script:Findings.Add("${File}:${Line}: $What")
}

function Test-Bytes([string] $File) {
    $bytes = [System.IO.File]::ReadAllBytes($File)
    if ($bytes.Length -lt 3 -or $bytes[0] -ne 0xEF -or $bytes[1] -ne 0xBB -or $bytes[2] -ne 0xBF) {
        Add-Finding $File 1 'no UTF-8 BOM'
    }
    # Latin-1 keeps each byte one character; a regular expression finds the
    # first bad line end at once, where a loop in PowerShell over every byte
    # of the module took most of a second.
    $text = [System.Text.Encoding]::GetEncoding(28591).GetString($bytes)
    $bad = [regex]::Match($text, "(?<!`r)`n|`r(?!`n)")
    if ($bad.Success) {
        $line = 1 + [regex]::Matches($text.Substring(0, $bad.Index), "`n").Count
        $kind = 'CR alone'
        if ($bad.Value -eq "`n") {
            $kind = 'LF alone'
        }
        Add-Finding $File $line "a line end other than CR LF ($kind)"
    }
}

function Test-Parameter([string] $Name, [string] $Used) {
    # A parameter may be shortened to any prefix that tells it apart.
    return $Used.Length -gt 0 -and $Name.StartsWith($Used, [System.StringComparison]::OrdinalIgnoreCase)
}

function Test-Syntax([string] $File) {
    $tokens = $null
    $errors = $null
    $ast = [System.Management.Automation.Language.Parser]::ParseFile($File, [ref] $tokens, [ref] $errors)
    foreach ($parseError in $errors) {
        Add-Finding $File $parseError.Extent.StartLineNumber "does not parse: $($parseError.Message)"
    }
    $all = $ast.FindAll({ $true }, $true)
    foreach ($node in $all) {
        $line = $node.Extent.StartLineNumber
        $type = $node.GetType().Name
        if ($type -eq 'TernaryExpressionAst') {
            Add-Finding $File $line 'the ternary operator ?: (PowerShell 7)'
        } elseif ($type -eq 'PipelineChainAst') {
            Add-Finding $File $line '&& or || between pipelines (PowerShell 7)'
        } elseif ($type -eq 'BinaryExpressionAst' -and $node.Operator -eq 'QuestionQuestion') {
            Add-Finding $File $line 'the operator ?? (PowerShell 7)'
        } elseif ($type -eq 'AssignmentStatementAst' -and $node.Operator -eq 'QuestionQuestionEquals') {
            Add-Finding $File $line 'the operator ??= (PowerShell 7)'
        } elseif (($type -eq 'MemberExpressionAst' -or $type -eq 'InvokeMemberExpressionAst') -and
            $node.NullConditional) {
            Add-Finding $File $line 'the operator ?. (PowerShell 7)'
        } elseif ($type -eq 'IndexExpressionAst' -and $node.NullConditional) {
            Add-Finding $File $line 'the operator ?[] (PowerShell 7)'
        } elseif ($type -eq 'ScriptBlockAst' -and $null -ne $node.CleanBlock) {
            Add-Finding $File $line 'a clean block (PowerShell 7.3)'
        } elseif ($type -eq 'VariableExpressionAst' -and $newVariables -contains $node.VariablePath.UserPath) {
            Add-Finding $File $line "the variable `$$($node.VariablePath.UserPath) (after 5.1)"
        } elseif ($type -eq 'MemberExpressionAst' -and $node.Static -and $node.Expression -is
            [System.Management.Automation.Language.TypeExpressionAst] -and $node.Member -is
            [System.Management.Automation.Language.StringConstantExpressionAst]) {
            $typeName = $node.Expression.TypeName.FullName -replace '^System\.', ''
            foreach ($pair in $newMembers) {
                if (($pair[0] -replace '^System\.', '') -eq $typeName -and $pair[1] -eq $node.Member.Value) {
                    Add-Finding $File $line "[$($pair[0])]::$($pair[1]) (not in the .NET Framework)"
                }
            }
        } elseif ($type -eq 'CommandAst') {
            $name = $node.GetCommandName()
            if ($null -eq $name) {
                continue
            }
            if ($aliases.ContainsKey($name)) {
                $name = $aliases[$name]
            }
            if ($newCommands -contains $name) {
                Add-Finding $File $line "the command $name (after 5.1)"
            }
            $elements = $node.CommandElements
            for ($i = 1; $i -lt $elements.Count; $i++) {
                $element = $elements[$i]
                if ($element -isnot [System.Management.Automation.Language.CommandParameterAst]) {
                    continue
                }
                foreach ($pair in $newParameters) {
                    if ($pair[0] -eq $name -and (Test-Parameter $pair[1] $element.ParameterName)) {
                        Add-Finding $File $line "$name -$($pair[1]) (after 5.1)"
                    }
                }
                if ($element.ParameterName -eq 'Encoding') {
                    $value = $element.Argument
                    if ($null -eq $value -and $i + 1 -lt $elements.Count) {
                        $value = $elements[$i + 1]
                    }
                    if ($value -is [System.Management.Automation.Language.StringConstantExpressionAst] -and
                        $newEncodings -contains $value.Value) {
                        Add-Finding $File $line "-Encoding $($value.Value) (after 5.1)"
                    }
                }
            }
        }
    }
}

function Get-Ps51Finding([string[]] $Folder) {
    # The findings of every .ps1, .psm1 and .psd1 under the folders, and how
    # many files were read.
    $script:Findings = New-Object System.Collections.Generic.List[string]
    $files = @(Get-ChildItem -LiteralPath $Folder -Recurse -File |
            Where-Object { $_.Extension -in '.ps1', '.psm1', '.psd1' } | Sort-Object FullName)
    foreach ($file in $files) {
        Test-Bytes $file.FullName
        Test-Syntax $file.FullName
    }
    return @{ Files = $files.Count; Findings = @($script:Findings) }
}
