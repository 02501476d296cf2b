#!/usr/bin/env bash
# pwsh.sh ARGS...: the PowerShell that scripts/install-powershell.sh
# installed, with ARGS, and OSKAVEL_PESTER naming the Pester module it
# installed beside it. Not finding them is a failure, not a skip: the
# project's own set-up installs them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=scripts/powershell-tools.sh
. "$here/../../scripts/powershell-tools.sh"
if [ ! -x "$pwsh_dir/pwsh" ] || [ ! -f "$pester_dir/$pester_module" ]; then
  echo "pwsh.sh: no PowerShell $pwsh_version and Pester $pester_version in $oskavel_tools:" \
       "scripts/install-deps.sh installs them" >&2
  exit 1
fi
export OSKAVEL_PESTER="$pester_dir/$pester_module"
export POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off DOTNET_CLI_TELEMETRY_OPTOUT=1
exec "$pwsh_dir/pwsh" -NoProfile -NonInteractive "$@"
