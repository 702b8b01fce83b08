#!/bin/sh
# Installs Vantrel for the user running it, from the folder this script is in:
#   ~/.vst3/Vantrel.vst3, ~/.lv2/Vantrel.lv2, the app in ~/.local/lib/vantrel with
#   ~/.local/bin/vantrel pointing at it, its launcher entry and its icons.
# Running it again replaces what it installed before; nothing else is touched.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
: "${HOME:?HOME is not set}"
data="${XDG_DATA_HOME:-$HOME/.local/share}"

# Copies a folder next to its destination first, then swaps it in, so that an
# interrupted run never leaves half a bundle where a host would load it.
put_folder() {
    mkdir -p "$(dirname "$2")"
    rm -rf "$2.installing"
    cp -R "$1" "$2.installing"
    rm -rf "$2"
    mv "$2.installing" "$2"
}

put_file() {
    mkdir -p "$(dirname "$3")"
    cp "$2" "$3.installing"
    chmod "$1" "$3.installing"
    mv -f "$3.installing" "$3"
}

for part in Vantrel.vst3 Vantrel.lv2 app vantrel.desktop icons; do
    [ -e "$here/$part" ] || { echo "install.sh: $here/$part is missing; unpack the whole archive first" >&2; exit 1; }
done

put_folder "$here/Vantrel.vst3" "$HOME/.vst3/Vantrel.vst3"
put_folder "$here/Vantrel.lv2" "$HOME/.lv2/Vantrel.lv2"
put_folder "$here/app" "$HOME/.local/lib/vantrel"
mkdir -p "$HOME/.local/bin"
ln -sfn "$HOME/.local/lib/vantrel/Vantrel" "$HOME/.local/bin/vantrel"

# The launcher entry names the program by its full path: a desktop session does not
# always have ~/.local/bin in its search path.
mkdir -p "$data/applications"
sed "s|^Exec=vantrel|Exec=\"$HOME/.local/bin/vantrel\"|" "$here/vantrel.desktop" > "$data/applications/vantrel.desktop.installing"
chmod 644 "$data/applications/vantrel.desktop.installing"
mv -f "$data/applications/vantrel.desktop.installing" "$data/applications/vantrel.desktop"

(cd "$here/icons" && find hicolor -type f -name 'vantrel.*') | while read -r icon; do
    put_file 644 "$here/icons/$icon" "$data/icons/$icon"
done

# Desktops watch the applications folder; an icon cache, where one was made, must be
# refreshed to show the new icons (without one the icons are read as they are).
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
    gtk-update-icon-cache -q -t -f "$data/icons/hicolor" 2>/dev/null || true
fi

echo "Vantrel is installed for $(id -un):"
echo "  VST3  $HOME/.vst3/Vantrel.vst3"
echo "  LV2   $HOME/.lv2/Vantrel.lv2"
echo "  app   $HOME/.local/bin/vantrel (and Vantrel in your applications menu)"
