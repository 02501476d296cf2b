# The detection scripts as the deployment tools run them: their exit codes
# and what they write, over stand-in exes and a registry the tests set.

BeforeDiscovery {
    . (Join-Path $PSScriptRoot 'StandIn.ps1')
}

BeforeAll {
    . (Join-Path $PSScriptRoot 'StandIn.ps1')
    $script:Install = Join-Path ([System.IO.Path]::GetTempPath()) "oskavel-detect-$PID" | Join-Path -ChildPath $Tools
    Use-OskavelModule (Copy-OskavelKit -Top $Install)

    function Invoke-Detection([string] $Script, [string] $Line, [int] $Status, $Ubr, [hashtable] $Parameters) {
        $null = New-StandInExe -Folder $Install -Output $Line -Status $Status
        $answer = @{ UBR = $Ubr; DisplayVersion = $null; ReleaseId = $null; EditionID = $null }
        Mock -ModuleName Oskavel Read-OskavelCurrentVersion { $answer }.GetNewClosure()
        $out = & (Join-Path $Install "powershell/$Script") -InstallPath $Install @Parameters 2>$null
        return @{ Status = $LASTEXITCODE; Output = @($out) }
    }
}

AfterAll {
    Get-Module -Name Oskavel | Remove-Module -Force
    Remove-Item -Recurse -Force -LiteralPath (Split-Path $Install) -ErrorAction SilentlyContinue
}

Describe 'configmgr-windows-11.ps1' {
    It '<Case>: status <Status>, output <Output>' -ForEach @(
        @{ Case = 'Windows 11 24H2'; Line = $Windows11; Exit = 0; Ubr = 4061; Parameters = @{}; Status = 0; Output = 'Windows 11 10.0.26100.4061' }
        @{ Case = 'at the patch level asked'; Line = $Windows11; Exit = 0; Ubr = 4061; Parameters = @{ MinimumBuild = 26100; MinimumPatchLevel = 4061 }; Status = 0; Output = 'Windows 11 10.0.26100.4061' }
        @{ Case = 'below the patch level asked'; Line = $Windows11; Exit = 0; Ubr = 4060; Parameters = @{ MinimumBuild = 26100; MinimumPatchLevel = 4061 }; Status = 0; Output = '' }
        @{ Case = 'a later build, any patch level'; Line = "WKS AMD64 NT 10 0 26200 SP 0 0 PRO _ F`r`n"; Exit = 0; Ubr = 1; Parameters = @{ MinimumBuild = 26100; MinimumPatchLevel = 4061 }; Status = 0; Output = 'Windows 11 10.0.26200.1' }
        @{ Case = 'an older build'; Line = "WKS AMD64 NT 10 0 22631 SP 0 0 PRO _ F`r`n"; Exit = 0; Ubr = 9999; Parameters = @{ MinimumBuild = 26100 }; Status = 0; Output = '' }
        @{ Case = 'Windows 10'; Line = "WKS AMD64 NT 10 0 19045 SP 0 0 PRO _ F`r`n"; Exit = 0; Ubr = 1; Parameters = @{}; Status = 0; Output = '' }
        @{ Case = 'Server 2025'; Line = "SVR AMD64 NT 10 0 26100 SP 0 0 SVR_STD _ F`r`n"; Exit = 0; Ubr = 1; Parameters = @{}; Status = 0; Output = '' }
        @{ Case = 'the purpose UNK'; Line = "UNK AMD64 NT 10 0 26100 SP 0 0 UNK UNK UNK`r`n"; Exit = 0; Ubr = 1; Parameters = @{}; Status = 2; Output = '' }
        @{ Case = 'no patch level where it decides'; Line = $Windows11; Exit = 0; Ubr = $null; Parameters = @{ MinimumBuild = 26100; MinimumPatchLevel = 1 }; Status = 2; Output = '' }
        @{ Case = 'a stop message'; Line = "Windows NTDLL library is not present - error 1114, 0x0000045A.`r`n"; Exit = 1; Ubr = 1; Parameters = @{}; Status = 2; Output = '' }
        @{ Case = 'thirteen words'; Line = "WKS Not recognized NT 10 0 26100 SP 0 0 PRO _ F`r`n"; Exit = 0; Ubr = 1; Parameters = @{}; Status = 2; Output = '' }
    ) {
        $got = Invoke-Detection 'configmgr-windows-11.ps1' $Line $Exit $Ubr $Parameters
        $got.Status | Should -Be $Status
        ($got.Output -join "`n") | Should -BeExactly $Output
    }
}

Describe 'intune-patch-level.ps1' {
    It '<Case>: status <Status>' -ForEach @(
        @{ Case = 'at the level listed'; Line = $Windows11; Exit = 0; Ubr = 4061; Parameters = @{ MinimumPatchLevels = @{ 26100 = 4061 } }; Status = 0; Last = 'Compliant: 10.0.26100.4061 is at or above 10.0.26100.4061' }
        @{ Case = 'below the level listed'; Line = $Windows11; Exit = 0; Ubr = 4060; Parameters = @{ MinimumPatchLevels = @{ 26100 = 4061 } }; Status = 1; Last = 'Needs remediation: 10.0.26100.4060 is below 10.0.26100.4061' }
        @{ Case = 'a build not listed'; Line = "WKS AMD64 NT 10 0 17763 SP 0 0 PRO _ F`r`n"; Exit = 0; Ubr = 1; Parameters = @{ MinimumPatchLevels = @{ 26100 = 4061 } }; Status = 1; Last = 'Needs remediation: build 10.0.17763 is not one of the listed builds' }
        @{ Case = 'no patch level'; Line = $Windows11; Exit = 0; Ubr = $null; Parameters = @{}; Status = 1; Last = 'Needs remediation (cannot tell: no patch level in the registry on 10.0.26100)' }
        @{ Case = 'no summary line'; Line = ''; Exit = 0; Ubr = 1; Parameters = @{}; Status = 1; Last = 'Needs remediation (cannot tell: no summary line: oskavel.exe printed nothing)' }
        @{ Case = 'no summary line, unknown counted compliant'; Line = ''; Exit = 0; Ubr = 1; Parameters = @{ UnknownIsCompliant = $true }; Status = 0; Last = 'Compliant (cannot tell: no summary line: oskavel.exe printed nothing)' }
    ) {
        $got = Invoke-Detection 'intune-patch-level.ps1' $Line $Exit $Ubr $Parameters
        $got.Status | Should -Be $Status
        $got.Output[-1] | Should -BeExactly $Last
    }
}
