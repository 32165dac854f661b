#!/bin/sh
# Makes wine_regedit_export.reg, the file the Linux tests import as one that Wine's regedit wrote:
# the values below go into a throwaway Wine prefix with "regedit /S" and come out again with
# "regedit /E". They are the values of regedit_exchange_values.cpp; change both together.
#   sh tools/pelmorand-reg/tests/make_wine_regedit_fixture.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
run_under_wine=$here/../../../cmake/run-under-wine.sh
work=$(mktemp -d)
trap 'sh "$run_under_wine" "$work/prefix" --stop-server; rm -rf "$work"' EXIT

# regedit reads a file without a byte-order mark in the ANSI code page: give it UTF-16LE.
{
  printf '\377\376'
  sed 's/$/\r/' <<'VALUES' | iconv -f UTF-8 -t UTF-16LE
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\PelmorandRegeditTest\Fixture]
@="the default value"
"Lunebourg é"="Lunebourg é"
"😀 beyond the BMP"="😀"
"quote \" and \\"="a \"b\" \\c\\"
"two\r\nlines"="a\nb\rc"
"empty text"=""
"name with spaces"=dword:8000002a
"owner"=hex:00,07,0e,15,1c,23,2a,31,38,3f,46,4d,54,5b,62,69,70,77,7e,85,8c,93,9a,a1,a8,af,b6,bd,c4,cb,d2,d9,e0,e7,ee,f5,fc,03,0a,11,18,1f,26,2d,34,3b,42,49,50,57,5e,65,6c,73,7a,81,88,8f,96,9d,a4,ab,b2,b9,c0,c7,ce,d5,dc,e3,ea,f1,f8,ff,06,0d,14,1b,22,29,30,37,3e,45,4c,53,5a,61,68,6f,76,7d,84,8b,92,99,a0,a7,ae,b5
"no bytes"=hex:
"expand"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00
"multi"=hex(7):61,00,00,00,62,00,e9,00,00,00,00,00
"qword"=hex(b):00,07,0e,15,1c,23,2a,31
"none"=hex(0):07

[HKEY_CURRENT_USER\Software\PelmorandRegeditTest\Fixture\sub key é]
"x"=dword:ffffffff
VALUES
} >"$work/values.reg"

# Relative names: regedit runs in $work, which Wine sees as a folder of its Z: drive.
cd "$work"
sh "$run_under_wine" "$work/prefix" regedit /S values.reg
sh "$run_under_wine" "$work/prefix" regedit /E export.reg \
  'HKEY_CURRENT_USER\Software\PelmorandRegeditTest\Fixture'
cp export.reg "$here/wine_regedit_export.reg"
