#!/bin/sh
# Removes what install.sh put in place for the user running it. Your patterns and
# settings (~/.config/Vantrel) stay. Safe to run when nothing is installed.
set -eu

: "${HOME:?HOME is not set}"
data="${XDG_DATA_HOME:-$HOME/.local/share}"

rm -rf "$HOME/.vst3/Vantrel.vst3" "$HOME/.lv2/Vantrel.lv2" "$HOME/.local/lib/vantrel"
# The command is removed only while it is the link install.sh made.
if [ -L "$HOME/.local/bin/vantrel" ] && [ "$(readlink "$HOME/.local/bin/vantrel")" = "$HOME/.local/lib/vantrel/Vantrel" ]; then
    rm -f "$HOME/.local/bin/vantrel"
fi
rm -f "$data/applications/vantrel.desktop"
for icon in "$data"/icons/hicolor/*/apps/vantrel.png "$data"/icons/hicolor/scalable/apps/vantrel.svg; do
    rm -f "$icon"
done

if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
    gtk-update-icon-cache -q -t -f "$data/icons/hicolor" 2>/dev/null || true
fi

echo "Vantrel is uninstalled for $(id -un); your patterns and settings stay in ${XDG_CONFIG_HOME:-$HOME/.config}/Vantrel."
