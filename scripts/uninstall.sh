#!/bin/sh
# Removes what `make install` put in place: every file its manifest lists (CMake's
# install_manifest.txt, DESTDIR included in its paths), then those of the files' folders that
# are the viewer's own (a path part named shader-viewer) and are left empty. Folders shared
# with other programs (bin/, share/man/man1/) stay.
# usage: scripts/uninstall.sh BUILD_DIR/install_manifest.txt
set -eu
manifest=$1
if [ ! -f "$manifest" ]; then
    echo "uninstall: $manifest: No such file (nothing was installed from this build folder)" >&2
    exit 1
fi
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        echo "removed $file"
    fi
done <"$manifest"
# The deepest folders first, so a folder emptied by its sub-folders' removal goes too.
while IFS= read -r file || [ -n "$file" ]; do
    dir=${file%/*}
    while :; do
        case "/$dir/" in
        */shader-viewer/*) ;;
        *) break ;;
        esac
        echo "$dir"
        dir=${dir%/*}
    done
done <"$manifest" | sort -u -r | while IFS= read -r dir; do
    rmdir -- "$dir" 2>/dev/null || true
done
