#!/usr/bin/env bash
# sign-exe.sh [OPTIONS] EXE: signs EXE in place with an Authenticode signature
# (SHA-256) when the publisher gives a key, and otherwise leaves it unsigned,
# saying so. The release's install step runs it on the packed copy of
# oskavel.exe before the sums are made, so the zip and SHA256SUMS carry what
# it did. The key comes from an option or else from the environment, never
# from the repository:
#   --pkcs12 FILE         OSKAVEL_SIGN_PKCS12         a PKCS#12 file: certificates and key
#   --cert FILE           OSKAVEL_SIGN_CERT           the certificate (with its chain), and
#   --key FILE            OSKAVEL_SIGN_KEY            its private key, both PEM or DER
#   --password-file FILE  OSKAVEL_SIGN_PASSWORD_FILE  the password of the PKCS#12 file or key
#                         OSKAVEL_SIGN_PASSWORD       the same, from the environment only
#   --timestamp URL       OSKAVEL_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server
# Status 0 when EXE is signed or no key was given; any other status leaves
# EXE as it was.
set -euo pipefail

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//' >&2
  exit 2
}

pkcs12=${OSKAVEL_SIGN_PKCS12:-}
cert=${OSKAVEL_SIGN_CERT:-}
key=${OSKAVEL_SIGN_KEY:-}
password_file=${OSKAVEL_SIGN_PASSWORD_FILE:-}
timestamp=${OSKAVEL_SIGN_TIMESTAMP_URL:-}
exe=
while [ $# -gt 0 ]; do
  case "$1" in
    --pkcs12|--cert|--key|--password-file|--timestamp)
      [ $# -ge 2 ] || usage
      case "$1" in
        --pkcs12) pkcs12=$2 ;;
        --cert) cert=$2 ;;
        --key) key=$2 ;;
        --password-file) password_file=$2 ;;
        --timestamp) timestamp=$2 ;;
      esac
      shift 2 ;;
    -*) usage ;;
    *) [ -z "$exe" ] || usage; exe=$1; shift ;;
  esac
done
[ -n "$exe" ] || usage
name=$(basename "$exe")

fail() {
  echo "sign-exe.sh: $name not signed: $*" >&2
  exit 1
}

[ -f "$exe" ] || fail "no such file $exe"
if [ -z "$pkcs12$cert$key" ]; then
  echo "sign-exe.sh: $name left unsigned: no key given" \
    "(OSKAVEL_SIGN_PKCS12, or OSKAVEL_SIGN_CERT and OSKAVEL_SIGN_KEY)"
  exit 0
fi
# Half a key is a mistake, not a wish for an unsigned release.
if [ -n "$pkcs12" ] && [ -n "$cert$key" ]; then
  fail "give a PKCS#12 file or a certificate and key, not both"
fi
if [ -z "$pkcs12" ] && { [ -z "$cert" ] || [ -z "$key" ]; }; then
  fail "a certificate needs its key and a key its certificate"
fi
for file in "$pkcs12" "$cert" "$key" "$password_file"; do
  [ -z "$file" ] || [ -r "$file" ] || fail "cannot read $file"
done
command -v osslsigncode >/dev/null || fail "osslsigncode is missing (scripts/install-deps.sh installs it)"

sign=(osslsigncode sign -h sha256 -n "Oskavel utility")
if [ -n "$pkcs12" ]; then
  sign+=(-pkcs12 "$pkcs12")
else
  sign+=(-certs "$cert" -key "$key")
fi
[ -z "$timestamp" ] || sign+=(-ts "$timestamp")
# A password never goes on a command line, where other users could read it:
# from the environment it goes in on standard input (named as a file:
# Debian 12's osslsigncode takes no "-" for it).
if [ -n "$password_file" ]; then
  sign+=(-readpass "$password_file")
elif [ -n "${OSKAVEL_SIGN_PASSWORD:-}" ]; then
  sign+=(-readpass /dev/stdin)
fi

# Written beside the exe and moved over it only once whole.
work=$(mktemp -d "$exe.XXXXXX")
trap 'rm -rf "$work"' EXIT
signed=$work/$name
if ! log=$("${sign[@]}" -in "$exe" -out "$signed" 2>&1 <<<"${OSKAVEL_SIGN_PASSWORD:-}"); then
  fail "osslsigncode said: ${log#"${log%%[![:space:]]*}"}"
fi
chmod --reference="$exe" "$signed"
mv "$signed" "$exe"
echo "sign-exe.sh: signed $name (Authenticode, SHA-256)${timestamp:+, time-stamped by $timestamp}"
