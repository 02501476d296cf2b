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
#   --check-only          checks the key and certificate as signing would and
#                         stops before signing: EXE may be left out, and the
#                         time-stamp server is not asked
# Before signing, the certificate must be valid now, be for signing code
# (digital signatures, code signing, not an authority's), hold an RSA key
# of at least 2,048 bits (not one limited to PSS) or an ECDSA key on P-256,
# P-384 or P-521 (never DSA nor another curve), be signed by its issuer
# with RSA or ECDSA over SHA-256, SHA-384 or SHA-512, stay valid for a day
# more unless the signature is time-stamped, and belong to the key; after
# signing, the signed copy must verify against the authorities (and its
# time stamp with them), as Windows would check it.
# Status 0 when EXE is signed (with --check-only: would be), or when no
# signing setting at all was given; any other status leaves EXE as it was.
# A password, a time-stamp server or an authority without a key is a
# mistake, not a wish for an unsigned release, and fails.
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
check_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --check-only) check_only=1; shift ;;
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
[ -n "$exe" ] || [ "$check_only" = 1 ] || usage
name=
[ -z "$exe" ] || name=$(basename "$exe")
if [ "$check_only" = 1 ]; then
  refused="would not sign${name:+ $name}"
  unsigned="${name:+$name }would be left unsigned"
else
  refused="$name not signed"
  unsigned="$name left unsigned"
fi

fail() {
  echo "sign-exe.sh: $refused: $*" >&2
  exit 1
}

[ -z "$exe" ] || [ -f "$exe" ] || fail "no such file $exe"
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
  echo "sign-exe.sh: $unsigned: no key given" \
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
tools=(openssl)
[ "$check_only" = 1 ] || tools=(osslsigncode openssl)
for tool in "${tools[@]}"; do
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
work=$(mktemp -d "${exe:-${TMPDIR:-/tmp}/sign-exe}.XXXXXX")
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
  cmp -s <(openssl x509 -in "$work/signer.pem" -noout -pubkey) "$work/key.pub" ||
    fail "the key in $pkcs12 does not belong to its certificate"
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
# What is checked below is read from two runs of openssl over the signer's
# certificate: each run of it costs more than all the checks.
described=$(openssl x509 -in "$work/signer.pem" -noout -text)
named=$(openssl x509 -in "$work/signer.pem" -noout -subject -nameopt RFC2253 -startdate -enddate)
subject=$(sed -n 's/^subject=//p' <<<"$named")
starts=$(sed -n 's/^notBefore=//p' <<<"$named")
ends=$(sed -n 's/^notAfter=//p' <<<"$named")
# The value of the X509v3 extension $1, on the line below its name; nothing
# when the certificate does not carry it.
extension() {
  sed -n -E "/^ *X509v3 $1:/{n;s/^ *//;s/ *\$//;p;q;}" <<<"$described"
}

# Windows refuses a signature whose certificate was not valid when it was
# made, or that is not for signing code.
now=$(date -u +%s)
if [ "$(date -u -d "$starts" +%s)" -gt "$now" ]; then
  fail "the certificate ($subject) is not valid yet: it starts on $starts"
fi
ends_at=$(date -u -d "$ends" +%s)
[ "$ends_at" -gt "$now" ] || fail "the certificate ($subject) expired on $ends"
# Without a time stamp a signature verifies only while its certificate is
# valid: one that ends within a day would make a release that Windows
# refuses before anyone could have checked it. A time stamp lets the
# signature be checked as of the moment of signing.
if [ -z "$timestamp" ] && [ "$ends_at" -le $((now + 86400)) ]; then
  fail "the certificate ($subject) ends on $ends, within a day, and the signature would stop" \
    "verifying then: give a time-stamp server (--timestamp URL, OSKAVEL_SIGN_TIMESTAMP_URL)," \
    "or a certificate valid for longer"
fi
# No extended key usage at all allows every use; a list must name code
# signing (or any use).
usage_list=$(extension 'Extended Key Usage')
if [ -n "$usage_list" ] && ! grep -qE '^(.*, )?(Code Signing|Any Extended Key Usage)(,|$)' <<<"$usage_list"; then
  fail "the certificate ($subject) is not for signing code (its extended key usage: $usage_list)"
fi
# No key usage at all allows every use too; a list must allow signatures.
key_usage=$(extension 'Key Usage')
if [ -n "$key_usage" ] && ! grep -qE '^(.*, )?Digital Signature(,|$)' <<<"$key_usage"; then
  fail "the certificate ($subject) is not for digital signatures (its key usage: $key_usage)"
fi
# An authority's certificate signs certificates: code signed with it is
# refused, and its key is one to keep offline, not to sign releases with.
constraints=$(extension 'Basic Constraints')
if grep -qE '(^|, )CA:TRUE(,|$)' <<<"$constraints" ||
  grep -qE '(^|, )Certificate Sign(,|$)' <<<"$key_usage"; then
  fail "the certificate ($subject) is a certificate authority's (basic constraints:" \
    "${constraints:-none}; key usage: ${key_usage:-any}), not a publisher's"
fi
# Only the keys that Windows checks code signatures with, at a strength it
# still trusts: a DSA key, or an EC key on another curve (P-192, secp256k1,
# brainpool, Ed25519's), gives a signature that Windows refuses or that
# is too weak to stand for the publisher.
accepted="code signing takes an RSA key of 2048 bits or more, or an ECDSA key on P-256, P-384 or P-521"
key_kind=$(sed -n -E 's/^ *Public Key Algorithm: *([^ ].*[^ ]) *$/\1/p' <<<"$described" | sed -n 1p)
# openssl names an RSA key's size "RSA-PSS Public-Key" in some versions,
# plain "Public-Key" in others, and a DSA key's "Public-Key" too.
bits=$(sed -n -E 's/^ *((RSA|RSA-PSS|DSA) )?Public-Key: \(([0-9]+) bit\) *$/\3/p' <<<"$described" |
  sed -n 1p)
case "$key_kind" in
  # An RSA-PSS key is an RSA key that may only make PSS signatures: its
  # size is told first, as for any RSA key.
  rsaEncryption | rsassaPss)
    if [ -z "$bits" ] || [ "$bits" -lt 2048 ]; then
      fail "the certificate ($subject) has an RSA key of ${bits:-an unknown number of} bits," \
        "fewer than the 2048 that code signing needs"
    fi
    # Authenticode's PKCS#7 signer takes no PSS signature of the key's own:
    # osslsigncode stops with "signing not supported for this key type".
    if [ "$key_kind" = rsassaPss ]; then
      fail "the certificate ($subject) has an RSA-PSS key, which makes only PSS signatures," \
        "and an Authenticode signature cannot be one: $accepted (not limited to PSS)"
    fi ;;
  id-ecPublicKey)
    # A curve given by its parameters rather than its name has no ASN1 OID
    # line, and Windows takes none.
    curve=$(sed -n -E 's/^ *ASN1 OID: *([^ ]+) *$/\1/p' <<<"$described" | sed -n 1p)
    case "$curve" in
      prime256v1 | secp384r1 | secp521r1) ;;
      *) fail "the certificate ($subject) has an EC key on ${curve:-a curve given by its parameters}: $accepted" ;;
    esac ;;
  dsaEncryption)
    fail "the certificate ($subject) has a DSA key${bits:+ of $bits bits}, which code signing" \
      "does not take at any size: $accepted" ;;
  *) fail "the certificate ($subject) has a key of the kind ${key_kind:-openssl does not name}: $accepted" ;;
esac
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
  # RSA or ECDSA over SHA-2 of 256 bits or more: a shorter hash, another
  # kind of issuer's key (DSA, Ed25519) or one openssl cannot name is not
  # what Windows checks a code-signing chain with.
  sha256withrsaencryption | sha384withrsaencryption | sha512withrsaencryption) ;;
  ecdsa-with-sha256 | ecdsa-with-sha384 | ecdsa-with-sha512) ;;
  "rsassapss, hash sha256" | "rsassapss, hash sha384" | "rsassapss, hash sha512") ;;
  *) fail "the certificate ($subject) is signed with ${algorithm:-an algorithm openssl does not name}:" \
    "its issuer must sign it with RSA or ECDSA over SHA-256, SHA-384 or SHA-512" ;;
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

if [ "$check_only" = 1 ]; then
  echo "sign-exe.sh: would sign${name:+ $name}: the certificate ($subject) and its key pass" \
    "every check made before signing${timestamp:+ (the time-stamp server not asked)}"
  exit 0
fi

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
