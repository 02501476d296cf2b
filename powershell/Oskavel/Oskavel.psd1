@{
    RootModule = 'Oskavel.psm1'
    ModuleVersion = '1.4.0'
    GUID = '6f1d3c52-8a47-4e0b-9c2d-5b7e1a9f3d64'
    Author = 'The Oskavel developers'
    Copyright = 'Copyright (c) 2026 the Oskavel developers. MIT license.'
    Description = 'The Windows version, edition and role that oskavel.exe tells, and the fleet table of oskavel-table.exe, as PowerShell objects.'
    PowerShellVersion = '5.1'
    CompatiblePSEditions = @('Desktop', 'Core')
    FunctionsToExport = @('Get-OskavelVersion', 'Import-OskavelTable')
    CmdletsToExport = @()
    VariablesToExport = @()
    AliasesToExport = @()
}
