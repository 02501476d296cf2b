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
#   --ca FILE             OSKAVEL_SIGN_CA             the authorities the signature must verify
#                                                     against (by default the chain that comes
#                                                     with the certificate)
#   --timestamp-ca FILE   OSKAVEL_SIGN_TIMESTAMP_CA   the same for the time stamp (by default
#                                                     the one above)
# Before signing, the certificate must be valid now, be for signing code
# (digital signatures, code signing, not an authority's), hold an RSA key of
# at least 2,048 bits if RSA, be signed with neither SHA-1 nor MD5, and
# belong to the key; after signing, the signed copy must verify against the
# authorities (and its time stamp with them), as Windows would check it.
# Status 0 when EXE is signed, or when no signing setting at all was given;
# any other status leaves EXE as it was. A password, a time-stamp server or
# an authority without a key is a mistake, not a wish for an unsigned
# release, and fails.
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
ca=${OSKAVEL_SIGN_CA:-}
timestamp_ca=${OSKAVEL_SIGN_TIMESTAMP_CA:-}
exe=
while [ $# -gt 0 ]; do
  case "$1" in
    --pkcs12|--cert|--key|--password-file|--timestamp|--ca|--timestamp-ca)
      [ $# -ge 2 ] || usage
      case "$1" in
        --pkcs12) pkcs12=$2 ;;
        --cert) cert=$2 ;;
        --key) key=$2 ;;
        --password-file) password_file=$2 ;;
        --timestamp) timestamp=$2 ;;
        --ca) ca=$2 ;;
        --timestamp-ca) timestamp_ca=$2 ;;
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
  given=()
  [ -z "$password_file" ] || given+=("a password file")
  [ -z "${OSKAVEL_SIGN_PASSWORD:-}" ] || given+=("OSKAVEL_SIGN_PASSWORD")
  [ -z "$timestamp" ] || given+=("a time-stamp server")
  [ -z "$ca" ] || given+=("an authority to verify against")
  [ -z "$timestamp_ca" ] || given+=("an authority for the time stamp")
  if [ "${#given[@]}" -gt 0 ]; then
    named=${given[0]}
    for each in "${given[@]:1}"; do named+=", $each"; done
    fail "$named given, but no key" \
      "(OSKAVEL_SIGN_PKCS12, or OSKAVEL_SIGN_CERT and OSKAVEL_SIGN_KEY)"
  fi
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
for file in "$pkcs12" "$cert" "$key" "$password_file" "$ca" "$timestamp_ca"; do
  [ -z "$file" ] || [ -r "$file" ] || fail "cannot read $file"
done
for tool in osslsigncode openssl; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

# A password never goes on a command line, where other users could read it:
# openssl reads it from the file or from the environment by name, and
# osslsigncode from the file or from a descriptor of this script's own
# (-readpass takes a file name; older releases read no "-" as standard input).
if [ -n "$password_file" ]; then
  passin=file:$password_file
elif [ -n "${OSKAVEL_SIGN_PASSWORD:-}" ]; then
  passin=env:OSKAVEL_SIGN_PASSWORD
else
  passin=pass:
fi

# Everything is written beside the exe and the signed copy moved over it only
# once it has verified; on any failure the folder goes and the exe stays.
work=$(mktemp -d "$exe.XXXXXX")
trap 'rm -rf "$work"' EXIT

# What openssl said, for a reason: its own words, without the library's
# error stack.
said() {
  grep -v -E '^[0-9A-F]+:error:' "$work/said" | paste -s -d ' ' | sed -e 's/  */ /g'
}

# The signer's certificate as signer.pem, the others given with it as
# chain.pem, and the key's public half as key.pub: the private key itself
# only ever passes through a pipe.
if [ -n "$pkcs12" ]; then
  # A PKCS#12 file made by older Windows tools uses ciphers that OpenSSL 3
  # keeps in its legacy provider.
  legacy=
  if ! openssl pkcs12 -in "$pkcs12" -passin "$passin" -nokeys -clcerts -out "$work/signer.pem" \
    2>"$work/said"; then
    legacy=-legacy
    openssl pkcs12 $legacy -in "$pkcs12" -passin "$passin" -nokeys -clcerts -out "$work/signer.pem" \
      2>/dev/null || fail "cannot open $pkcs12 (a wrong password, or not a PKCS#12 file): $(said)"
  fi
  openssl pkcs12 $legacy -in "$pkcs12" -passin "$passin" -nokeys -cacerts -out "$work/chain.pem" \
    2>"$work/said" || fail "cannot read the chain in $pkcs12: $(said)"
  openssl pkcs12 $legacy -in "$pkcs12" -passin "$passin" -nocerts -nodes 2>"$work/said" |
    openssl pkey -pubout -out "$work/key.pub" 2>>"$work/said" ||
    fail "cannot read the key in $pkcs12: $(said)"
  grep -q 'BEGIN CERTIFICATE' "$work/signer.pem" ||
    fail "$pkcs12 holds no certificate for its key"
else
  openssl pkey -in "$key" -passin "$passin" -pubout -out "$work/key.pub" 2>"$work/said" ||
    fail "cannot read the key $key (a wrong password, or not a private key): $(said)"
  # One certificate or a chain, PEM or DER, split into one file each.
  openssl crl2pkcs7 -nocrl -certfile "$cert" 2>"$work/said" |
    openssl pkcs7 -print_certs -out "$work/given.pem" 2>>"$work/said" || :
  if ! grep -q 'BEGIN CERTIFICATE' "$work/given.pem" 2>/dev/null; then
    openssl x509 -inform DER -in "$cert" -out "$work/given.pem" 2>/dev/null ||
      fail "$cert holds no certificate, PEM or DER"
  fi
  awk -v folder="$work" '
    /BEGIN CERTIFICATE/ { file = sprintf("%s/given-%03d.pem", folder, ++count) }
    file { print > file }
    /END CERTIFICATE/ { close(file); file = "" }' "$work/given.pem"
  : >"$work/chain.pem"
  for each in "$work"/given-*.pem; do
    [ -f "$each" ] || fail "$cert holds no certificate"
    if [ ! -f "$work/signer.pem" ] &&
      cmp -s <(openssl x509 -in "$each" -noout -pubkey) "$work/key.pub"; then
      mv "$each" "$work/signer.pem"
    else
      cat "$each" >>"$work/chain.pem"
    fi
  done
  [ -f "$work/signer.pem" ] || fail "the key $key does not belong to any certificate in $cert"
fi
cmp -s <(openssl x509 -in "$work/signer.pem" -noout -pubkey) "$work/key.pub" ||
  fail "the key in $pkcs12 does not belong to its certificate"

# Windows refuses a signature whose certificate was not valid when it was
# made, or that is not for signing code.
subject=$(openssl x509 -in "$work/signer.pem" -noout -subject -nameopt RFC2253)
subject=${subject#subject=}
starts=$(openssl x509 -in "$work/signer.pem" -noout -startdate)
starts=${starts#notBefore=}
ends=$(openssl x509 -in "$work/signer.pem" -noout -enddate)
ends=${ends#notAfter=}
if [ "$(date -u -d "$starts" +%s)" -gt "$(date -u +%s)" ]; then
  fail "the certificate ($subject) is not valid yet: it starts on $starts"
fi
openssl x509 -in "$work/signer.pem" -noout -checkend 0 >/dev/null ||
  fail "the certificate ($subject) expired on $ends"
# No extended key usage at all allows every use; a list must name code
# signing (or any use).
usage_list=$(openssl x509 -in "$work/signer.pem" -noout -ext extendedKeyUsage 2>/dev/null |
  sed -n '2,$p' | sed -e 's/^ *//')
if [ -n "$usage_list" ] && ! grep -qE '^(.*, )?(Code Signing|Any Extended Key Usage)(,|$)' <<<"$usage_list"; then
  fail "the certificate ($subject) is not for signing code (its extended key usage: $usage_list)"
fi
# No key usage at all allows every use too; a list must allow signatures.
key_usage=$(openssl x509 -in "$work/signer.pem" -noout -ext keyUsage 2>/dev/null |
  sed -n '2,$p' | sed -e 's/^ *//')
if [ -n "$key_usage" ] && ! grep -qE '^(.*, )?Digital Signature(,|$)' <<<"$key_usage"; then
  fail "the certificate ($subject) is not for digital signatures (its key usage: $key_usage)"
fi
# An authority's certificate signs certificates: code signed with it is
# refused, and its key is one to keep offline, not to sign releases with.
constraints=$(openssl x509 -in "$work/signer.pem" -noout -ext basicConstraints 2>/dev/null |
  sed -n '2,$p' | sed -e 's/^ *//')
if grep -qE '(^|, )CA:TRUE(,|$)' <<<"$constraints" ||
  grep -qE '(^|, )Certificate Sign(,|$)' <<<"$key_usage"; then
  fail "the certificate ($subject) is a certificate authority's (basic constraints:" \
    "${constraints:-none}; key usage: ${key_usage:-any}), not a publisher's"
fi
described=$(openssl x509 -in "$work/signer.pem" -noout -text)
# An RSA-PSS key is an RSA key that may only make PSS signatures: it needs
# the same size. openssl names its size "RSA-PSS Public-Key" in some
# versions, plain "Public-Key" in others.
if grep -qE '^ *Public Key Algorithm: (rsaEncryption|rsassaPss) *$' <<<"$described"; then
  bits=$(sed -n -E 's/^ *(RSA(-PSS)? )?Public-Key: \(([0-9]+) bit\) *$/\3/p' <<<"$described" |
    sed -n 1p)
  if [ -z "$bits" ] || [ "$bits" -lt 2048 ]; then
    fail "the certificate ($subject) has an RSA key of ${bits:-an unknown number of} bits," \
      "fewer than the 2048 that code signing needs"
  fi
fi
# Windows no longer trusts a certificate whose issuer signed it with SHA-1 or
# MD5. The first signature algorithm named, before the issuer, is the
# certificate's own; a PSS signature (rsassaPss) names its hash on a line
# of its own below it, so those lines are read too.
algorithm=$(awk '
  /^ *Issuer:/ { exit }
  /^ *Signature Algorithm:/ { named = 1 }
  named && /^ *(Signature|Hash) Algorithm:/ {
    hash = $0 ~ /Hash Algorithm:/
    sub(/^ *(Signature|Hash) Algorithm: */, hash ? ", hash " : "")
    sub(/ *$/, "")
    printf "%s", $0
  }' <<<"$described")
case "$(tr '[:upper:]' '[:lower:]' <<<"$algorithm")" in
  *sha1*) fail "the certificate ($subject) is signed with SHA-1 ($algorithm), which Windows no longer trusts" ;;
  *md5*) fail "the certificate ($subject) is signed with MD5 ($algorithm), which Windows no longer trusts" ;;
esac

# Messages name the files the publisher gave, never this run's copies.
ca_name=$ca
if [ -z "$ca" ]; then
  grep -q 'BEGIN CERTIFICATE' "$work/chain.pem" ||
    fail "nothing to check the signature against: name the certificate authority with" \
      "--ca FILE (OSKAVEL_SIGN_CA), or give its chain with the certificate"
  ca=$work/chain.pem
  ca_name="the chain given in ${pkcs12:-$cert}"
fi
timestamp_ca_name=${timestamp_ca:-$ca_name}
timestamp_ca=${timestamp_ca:-$ca}

sign=(osslsigncode sign -h sha256 -n "Oskavel utility")
if [ -n "$pkcs12" ]; then
  sign+=(-pkcs12 "$pkcs12")
else
  sign+=(-certs "$cert" -key "$key")
fi
[ -z "$timestamp" ] || sign+=(-ts "$timestamp")
if [ -n "$password_file" ]; then
  sign+=(-readpass "$password_file")
elif [ -n "${OSKAVEL_SIGN_PASSWORD:-}" ]; then
  sign+=(-readpass /dev/fd/3)
fi

signed=$work/$name
if ! log=$("${sign[@]}" -in "$exe" -out "$signed" 2>&1 </dev/null 3<<<"${OSKAVEL_SIGN_PASSWORD:-}"); then
  fail "osslsigncode said: ${log#"${log%%[![:space:]]*}"}"
fi

# The signed copy is checked as Windows would check it: against the
# authorities, and with a time stamp, the time stamp too.
if ! log=$(osslsigncode verify -in "$signed" -CAfile "$ca" -TSA-CAfile "$timestamp_ca" 2>&1); then
  reasons=$(grep -E '^[[:space:]]*Error:|Unsupported|verification: failed' <<<"$log" |
    sed -e 's/^[[:space:]]*//' | awk '!seen[$0]++' | paste -s -d ' ')
  fail "the signed copy does not verify against $ca_name: ${reasons:-$log}"
fi
if [ -n "$timestamp" ] && ! grep -q 'Timestamp Server Signature verification: ok' <<<"$log"; then
  fail "the time stamp from $timestamp does not verify against $timestamp_ca_name"
fi
chmod --reference="$exe" "$signed"
mv "$signed" "$exe"
echo "sign-exe.sh: signed $name (Authenticode, SHA-256)${timestamp:+, time-stamped by $timestamp}," \
  "verified against $([ "$ca" = "$work/chain.pem" ] && echo "its chain" || echo "$ca")"
