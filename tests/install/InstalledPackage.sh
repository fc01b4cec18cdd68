#!/usr/bin/env bash
# The Debian package as a person gets it: unpacked into a folder of its own (so the
# tree also stands for a prefix other than /usr), its contents, its dependencies,
# its launcher entry and software-centre description checked, and the installed
# quillion run from there: --version, a headless session that types an amount and
# saves the month, and a search that finds it. Nothing of the build tree may be
# used: the programs find their libraries and the tool from where they lie.
#
#   InstalledPackage.sh QUILLION.deb
set -euo pipefail
deb=$(realpath "$1")

for program in dpkg-deb readelf appstreamcli desktop-file-validate identify; do
    command -v "$program" >/dev/null || { echo "needs $program (scripts/deps installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "InstalledPackage: $*"; exit 1; }

root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)

# Its files: the program, its libraries (the platform, the book shared by the
# program and the tool) and tool modules beside each other, the
# desktop's entry, description and icons.
for file in bin/quillion lib/quillion/libplatform.so lib/quillion/libkuribox_book.so lib/quillion/Kuribox.dll \
    lib/quillion/Scanlister.dll lib/quillion/quillion_window.so; do
    [ -f "$usr/$file" ] || fail "no $file in the package"
done
entries=("$usr"/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one launcher entry: ${entries[*]}"
entry=${entries[0]}
id=$(basename "$entry" .desktop)
[ -f "$usr/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo for $id"
for size in 16 24 32 48 64 128 256; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "no ${size}px icon"
    [ "$(identify -format '%w %h %[channels]' "$icon")" = "$size $size srgba" ] ||
        fail "the ${size}px icon is $(identify -format '%w x %h %[channels]' "$icon")"
done

# The launcher entry starts the installed program under the icon's name.
desktop-file-validate "$entry" || fail "the launcher entry is not valid"
grep -qx 'Name=Quillion' "$entry" || fail "the entry is not named Quillion"
grep -q '^Name\[ja\]=.' "$entry" || fail "the entry has no Japanese name"
grep -qx 'Categories=Office;Finance;' "$entry" || fail "the entry's categories are not Office;Finance;"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$usr/bin/${exec_line%% *}" ] || fail "the entry starts ${exec_line%% *}, which the package does not hold"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not validate"

# Dependencies: the system libraries the programs link, as dpkg-shlibdeps found
# them, and the fonts every text is drawn with.
for needed in libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 fonts-ipafont-gothic fonts-liberation2; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* || ", $depends," == *"| $needed"* ]] ||
        fail "Depends lacks $needed: $depends"
done

# Run paths relative to each file only: the tree works wherever it is put.
for file in "$usr"/bin/quillion "$usr"/lib/quillion/*; do
    paths=$(readelf -d "$file" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
    for path in ${paths//:/ }; do
        [[ $path == '$ORIGIN'* ]] || fail "$(basename "$file") looks for libraries in $path"
    done
done

# The installed program, run with nothing of the build's environment.
run() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 "$usr/bin/quillion" "$@"
}
mkdir -m 0700 "$work/home"
libraries=$(env -i ldd "$usr/bin/quillion")
for library in libplatform.so libkuribox_book.so; do
    grep -q "$library => $usr/bin/../lib/quillion/$library" <<<"$libraries" ||
        fail "quillion does not take its own $library: $libraries"
done
# The tool finds the book's library beside itself: the one quillion has loaded.
grep -q "libkuribox_book.so => $usr/lib/quillion/libkuribox_book.so" <<<"$(env -i ldd "$usr/lib/quillion/Kuribox.dll")" ||
    fail "Kuribox.dll does not take the libkuribox_book.so beside it"
[ "$(run --version)" = "quillion $version" ] || fail "--version says '$(run --version)', the package is $version"
run --help >/dev/null || fail "--help fails"

folders=(--data "$work/data" --config "$work/settings.ini" --today 2026-12-18)
cat >"$work/script.txt" <<'SCRIPT'
button おこづかい帳
button BTN_MNY_NEW
button OK
click 205 88
text 1200
key Return
SCRIPT
run --snapshot "$work/shot.png" --script "$work/script.txt" "${folders[@]}" ||
    fail "the headless session failed"
[ "$(identify -format '%w' "$work/shot.png")" = 1280 ] || fail "the snapshot is not the 1280-pixel desktop"
[ -f "$work/data/Kuribox/money2026_11.dat" ] || fail "the session saved no month"
found=$(run search 1200 "${folders[@]}") || fail "the search found nothing (status $?)"
[ "$found" = "$(printf '2026/11/01 [ お給料 ] : 1200\t')" ] || fail "the search printed: $found"

echo "InstalledPackage: $(basename "$deb") unpacked and run: quillion $version, its search and its snapshot"
