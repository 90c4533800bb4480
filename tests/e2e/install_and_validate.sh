#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs: the programs, their
# data and manual pages, the licence and release notes, a launcher that desktop-file-validate
# accepts and that names the window's class, the icons, and AppStream metadata that appstreamcli
# accepts. A validator that is not installed is skipped, saying so.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
id=io.github.quilb.Quilb
for f in bin/quilb bin/quilb-gendata libexec/quilb/quilb-read-index share/man/man1/quilb.1.gz share/man/man1/quilb-gendata.1.gz \
         share/doc/quilb/copyright share/doc/quilb/changelog.gz share/quilb/Quilb.HLP share/quilb/HTMICO.GIF share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png; do
    [ -f "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The manual pages read back whole (a page cut short or not compressed as gzip fails here).
for page in quilb quilb-gendata; do
    gzip -t "$prefix/share/man/man1/$page.1.gz" || { echo "manual page $page.1.gz is no gzip file"; exit 1; }
    zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.SH SEE ALSO' || { echo "manual page $page.1 is incomplete"; exit 1; }
done
# The window's class is that of the application name the program sets (WM_CLASS "quilb", "Quilb").
grep -qx 'StartupWMClass=Quilb' "$prefix/share/applications/$id.desktop" || { echo "no StartupWMClass=Quilb"; exit 1; }
# The installed program finds its reader in libexec/quilb (no QUILB_READ_INDEX, no build tree):
# each kind of cache that the reader process reads gives rows with addresses, which only the
# reader finds. (An unread cache still ends the export with 0, said on standard error.)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
for kind in ie5 firefox simple blockfile; do
    if [ "$kind" = ie5 ]; then
        "$prefix/bin/quilb-gendata" --ie5 --pages 20 --out "$work/$kind" >/dev/null
        cache="$work/$kind/WINDOWS/Temporary Internet Files"
    else
        "$prefix/bin/quilb-gendata" --browser "$kind" --pages 20 --out "$work/$kind" >/dev/null
        cache="$work/$kind"
    fi
    env -u QUILB_READ_INDEX QUILB_HOME="$work/home" XDG_CACHE_HOME="$work/xdg" QT_QPA_PLATFORM=offscreen \
        "$prefix/bin/quilb" export --format csv "$cache" >"$work/$kind.csv" 2>"$work/$kind.err" ||
        { echo "installed export of the $kind cache failed"; cat "$work/$kind.err"; exit 1; }
    rows=$(awk -F, 'NR > 1 && $2 ~ /\.html?$/' "$work/$kind.csv" | wc -l)
    [ "$rows" -ge 15 ] && [ ! -s "$work/$kind.err" ] ||
        { echo "installed export of the $kind cache: $rows rows with a page address"; cat "$work/$kind.err"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || { echo "$out"; exit 1; }
    [ -z "$out" ] || { echo "$out"; exit 1; }
else
    echo "desktop-file-validate not installed: launcher not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
else
    echo "appstreamcli not installed: metainfo not validated"
fi
