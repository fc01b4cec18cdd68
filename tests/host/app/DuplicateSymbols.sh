#!/usr/bin/env bash
# The code a running quillion holds twice: the functions and data that two of the
# given binaries (quillion, quillion_window.so, Kuribox.dll) each define for
# themselves, as nm lists them. Inline functions and template instances are
# vague linkage, which every user compiles its own copy of; the binary that
# exports them marks them weak, and they are not counted, nor is the standard
# library's code (std::, from its headers) or what the compiler and linker put
# into every binary (_init, __dso_handle, ...). Prints
# each duplicate with the two binaries and exits 1 when there is any but those
# named with --allow, which are printed as allowed.
#
#   DuplicateSymbols.sh [--allow NAME]... BINARY BINARY...
set -euo pipefail
allowed=()
while [ "${1:-}" = --allow ]; do
    allowed+=("$2")
    shift 2
done
[ $# -ge 2 ] || { echo "usage: $0 [--allow NAME]... BINARY BINARY..."; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "name<TAB>type" for each definition that is not vague linkage or boilerplate.
definitions() {
    nm -C --defined-only "$1" | sed -E 's/^[0-9a-f]+ (.) (.*)$/\2\t\1/' |
        awk -F'\t' '$2 ~ /^[TtDdBbRr]$/ && $1 !~ /^(_|std::|DW\.ref\.|completed\.|deregister_tm_clones$|register_tm_clones$|frame_dummy$)/' |
        sort -u -t $'\t' -k1,1
}

# Vague linkage: what any of the binaries marks weak is compiled into each of its users.
for binary in "$@"; do
    nm -C --defined-only "$binary" | sed -nE 's/^[0-9a-f]+ [VWuvw] (.*)$/\1/p'
done | sort -u >"$work/weak"

i=0
for binary in "$@"; do
    [ -f "$binary" ] || { echo "no $binary"; exit 2; }
    # A clone the compiler made of a weak function ("[clone .isra.0]") is one too.
    definitions "$binary" | cut -f1 | sort -u |
        awk -v weak="$work/weak" 'BEGIN { while ((getline name <weak) > 0) vague[name] = 1 }
            { base = $0; sub(/( \[clone [^]]*\])+$/, "", base); if (!(base in vague)) print }' >"$work/$i"
    i=$((i + 1))
done

count=0
for ((a = 0; a < $#; a++)); do
    for ((b = a + 1; b < $#; b++)); do
        names=$(comm -12 "$work/$a" "$work/$b")
        [ -n "$names" ] || continue
        args=("$@")
        while IFS= read -r name; do
            pair="$(basename "${args[a]}") and $(basename "${args[b]}")"
            if [[ " ${allowed[*]} " == *" $name "* ]]; then
                echo "$pair: $name (allowed)"
            else
                echo "$pair: $name"
                count=$((count + 1))
            fi
        done <<<"$names"
    done
done
echo "DuplicateSymbols: $count defined twice"
[ "$count" -eq 0 ]
