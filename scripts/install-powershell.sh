#!/usr/bin/env bash
# Installs PowerShell and Pester, which the module's tests run on, from
# NuGet through the .NET SDK: PowerShell as a .NET tool, Pester as a package
# restored by a project of one line. Idempotent and silent when both are
# there. Debian 12 packages no .NET SDK: it is the one tool this script needs
# and cannot install; the project's machines have it in /usr/share/dotnet.
#   OSKAVEL_TOOLS=DIR   where they go (default /opt/oskavel; scripts/powershell-tools.sh),
#                       where tests/powershell/pwsh.sh finds them
# Exit status: 0 installed or already there; 1 it could not install them.
set -euo pipefail

if [ "${OSKAVEL_TOOLS+set}" = set ] && [ -z "$OSKAVEL_TOOLS" ]; then
  echo "install-powershell.sh: OSKAVEL_TOOLS is empty: name a folder" >&2
  exit 1
fi
# shellcheck source=scripts/powershell-tools.sh
. "$(dirname "$0")/powershell-tools.sh"
tools=$oskavel_tools

[ -x "$pwsh_dir/pwsh" ] && [ -f "$pester_dir/$pester_module" ] && exit 0

dotnet=$(command -v dotnet || true)
if [ -z "$dotnet" ] && [ -x /usr/share/dotnet/dotnet ]; then
  dotnet=/usr/share/dotnet/dotnet
fi
if [ -z "$dotnet" ]; then
  echo "install-powershell.sh: no .NET SDK (dotnet) here, which PowerShell and Pester install" \
       "through; Debian 12 packages none: install the .NET SDK in /usr/share/dotnet" >&2
  exit 1
fi
mkdir -p "$tools" || { echo "install-powershell.sh: cannot make $tools" >&2; exit 1; }
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
work=$(mktemp -d "$tools/.install.XXXXXX")
trap 'rm -rf "$work"' EXIT
log="$work/log"

# Each is made under another name and renamed only once whole, so an
# install that stopped half way is made again, not taken as it is.
if [ ! -x "$pwsh_dir/pwsh" ]; then
  echo "Installing: PowerShell $pwsh_version (.NET tool)" >&2
  if ! "$dotnet" tool install PowerShell --version "$pwsh_version" --tool-path "$work/pwsh" >"$log" 2>&1; then
    echo "install-powershell.sh: dotnet could not install PowerShell $pwsh_version:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  rm -rf "$pwsh_dir"
  mv "$work/pwsh" "$pwsh_dir"
fi

if [ ! -f "$pester_dir/$pester_module" ]; then
  echo "Installing: Pester $pester_version (NuGet package)" >&2
  framework="net$("$dotnet" --version | cut -d. -f1).0"
  mkdir "$work/restore"
  cat >"$work/restore/pester.csproj" <<PROJECT
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>$framework</TargetFramework></PropertyGroup>
  <ItemGroup><PackageDownload Include="Pester" Version="[$pester_version]" /></ItemGroup>
</Project>
PROJECT
  if ! "$dotnet" restore "$work/restore/pester.csproj" --packages "$work/pester" >"$log" 2>&1 ||
     [ ! -f "$work/pester/$pester_module" ]; then
    echo "install-powershell.sh: dotnet could not restore Pester $pester_version:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  rm -rf "$pester_dir"
  mv "$work/pester" "$pester_dir"
fi
