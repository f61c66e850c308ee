#!/usr/bin/env bash
# Writes the seed corpus: a few short event streams, one per kind of flow, in
# the encoding settings_press_fuzz.cpp describes. The fuzzer starts from these
# instead of having to discover the opcode layout from nothing. Rerun after
# changing the encoding; the files are committed.
set -euo pipefail
out="$(dirname "$0")/corpus"
mkdir -p "$out"
seed() { printf '%b' "$2" > "$out/$1"; }

# Show, type all four fields, store, then press until the item fails at +20.
seed store-and-climb '\x08\x00\x05Sword\x01\x0290\x02\x015\x03\x0220\x09\x0c\x3f\x00'
# A safe level above the maximum is refused; Close, and Show refills.
seed refused-safe-above-max '\x08\x02\x0220\x03\x015\x09\x0a\x08'
# Rate and levels past what the state holds clamp while typing.
seed clamps '\x08\x01\x03150\x03\x0570000\x02\x0599999\x09\x0b\x00\x0d'
# Signs, letters and empty text are refilled from the state on exit.
seed unreadable-fields '\x08\x01\x02-5\x05\x02\x024a\x06\x03\x00\x07\x00\x00\x04\x09'
# A 4096-unit name, a 1056-digit maximum, 2^40-1 and 65536 as numbers.
seed long-and-huge '\x00\xffA\x03\xa09\x0e\x03\xff\xff\xff\xff\xff\x0e\x02\x00\x00\x01\x00\x00\x09\x0c\x3f\x00'
# Lone surrogates in the name, then single keystrokes in the rate field.
seed surrogates-and-keys '\x00\x03\xf0\x00\xd8\xf0\xff\xdfA\x09\x0b\x05\x0f\x017\x0f\x81\x0f\x81\x09\x0b\x50'
# Climb to +10, lower the maximum to 5: the next press fails from above it.
seed lowered-maximum '\x0c\x09\x00\x08\x02\x012\x03\x015\x09\x0b\x00\x0b\x00\x0d'
# Rate 0, safe 0, maximum 0: every press fails at once.
seed all-zero '\x08\x01\x010\x02\x010\x03\x010\x09\x0b\x00\x0b\x63'
# Type 100 key by key and climb to the maximum at a sure rate.
seed sure-rate '\x08\x0f\x81\x0f\x81\x0f\x011\x0f\x010\x0f\x010\x09\x0c\x3f\x63\x0d'
