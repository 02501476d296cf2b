# Sourced by install-powershell.sh and tests/powershell/pwsh.sh: where
# PowerShell and Pester are installed, and which versions.
#   OSKAVEL_TOOLS=DIR   the folder (default /opt/oskavel)
# shellcheck shell=bash disable=SC2034 # the names are for the scripts that source this file
pwsh_version=7.6.9
pester_version=5.7.1
oskavel_tools="${OSKAVEL_TOOLS:-/opt/oskavel}"
pwsh_dir="$oskavel_tools/powershell-$pwsh_version"
pester_dir="$oskavel_tools/pester-$pester_version"
# The package keeps the module in its tools folder.
pester_module="pester/$pester_version/tools/Pester.psd1"
