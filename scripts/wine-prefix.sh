#!/usr/bin/env bash
# Prepares a Wine prefix (WINEPREFIX, or ~/.wine) in which ヌラポン's message boxes read:
# Wine's dialogs draw in Tahoma, which has no Japanese, so Tahoma and MS Shell Dlg are linked
# to the Japanese Gothic face that fonts-ipafont-gothic installs, as a Japanese Windows has.
set -eu
export WINEDEBUG=${WINEDEBUG:--all}
wineboot -i >/dev/null 2>&1
for face in Tahoma 'MS Shell Dlg'; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$face" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1
done
wineserver -w
