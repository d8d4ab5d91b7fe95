#!/usr/bin/env bash
# Makes the Wine prefix programs run in, once as a template, and hands out copies of it.
# The prefix: virtual desktop 1024x768, code page 936, CJK font replacements. Shared by the e2e
# rig and tools/run.sh.
#
#   [TARNWICK_E2E_WINEARCH=win64] [TARNWICK_E2E_DPI=144] make-prefix.sh TEMPLATE_DIR [COPY_DEST]
#
# The prefix is 32-bit (win32), the product's, unless TARNWICK_E2E_WINEARCH says win64: the
# 64-bit build's programs run in a 64-bit prefix, which needs a template of its own. Its display
# is 96 DPI (100 %) unless TARNWICK_E2E_DPI says another: Wine takes the DPI from LogPixels in the
# registry, so a scaled display needs a template of its own too, which leaves the 96-DPI one as
# it is.
# The template is rebuilt when missing, incomplete, or made by another Wine or another version of
# this script. An exclusive lock next to it keeps parallel callers from building or copying it
# while another one is rebuilding it. COPY_DEST must not exist yet.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 TEMPLATE_DIR [COPY_DEST]" >&2
  exit 2
fi
template=$(realpath -m "$1")
dest=${2:+$(realpath -m "$2")}

# Everything Wine is run with, here and by the callers; they must match so the copies never
# need wineboot's update pass (which takes seconds and would race between parallel tests).
export WINEARCH=${TARNWICK_E2E_WINEARCH:-win32}
case $WINEARCH in
  win32 | win64) ;;
  *) echo "make-prefix.sh: TARNWICK_E2E_WINEARCH is win32 or win64, not '$WINEARCH'" >&2; exit 2 ;;
esac
dpi=${TARNWICK_E2E_DPI:-96}
if ! [[ $dpi =~ ^[0-9]+$ ]] || [ "$dpi" -lt 48 ] || [ "$dpi" -gt 960 ]; then
  echo "make-prefix.sh: TARNWICK_E2E_DPI is a DPI from 48 to 960, not '$dpi'" >&2
  exit 2
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8

# The registry settings, in UTF-8 here; regedit wants UTF-16LE with a byte order mark.
registry_text() {
  cat <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"SimSun"="WenQuanYi Micro Hei"
"NSimSun"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"新宋体"="WenQuanYi Micro Hei"
"SimHei"="WenQuanYi Micro Hei"
"黑体"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"微软雅黑"="WenQuanYi Micro Hei"
REG
  # Wine reads the display's DPI from both: the user's and the machine's font settings.
  if [ "$dpi" != 96 ]; then
    printf '\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' "$dpi"
    printf '\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\n'
    printf '"LogPixels"=dword:%08x\n' "$dpi"
  fi
}

stamp() {
  { wine --version; echo "$WINEARCH"; echo "dpi $dpi"; sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1; } 2>/dev/null | tr '\n' ' '
}

# Wine writes the prefix's architecture at the top of each registry file.
template_complete() {
  [ -f "$template/.tarnwick-prefix" ] && [ "$(cat "$template/.tarnwick-prefix")" = "$(stamp)" ] &&
    grep -qx "#arch=$WINEARCH" "$template/system.reg" 2>/dev/null &&
    grep -q 'Desktops' "$template/user.reg" 2>/dev/null &&
    grep -q 'WenQuanYi Micro Hei' "$template/user.reg" 2>/dev/null &&
    { [ "$dpi" = 96 ] || grep -qi '"LogPixels"=dword' "$template/user.reg" 2>/dev/null; } &&
    [ -f "$template/system.reg" ] && [ -d "$template/drive_c/windows/system32" ]
}

build_template() {
  local partial="$template.partial"
  rm -rf "$partial" "$template"
  mkdir -p "$(dirname "$template")"
  # Headless: with a display wineboot would open windows; without one it is also quicker.
  env -u DISPLAY WINEPREFIX="$partial" wineboot -i >/dev/null 2>&1
  local reg="$partial/tarnwick-settings.reg"
  { printf '\xff\xfe'; registry_text | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$reg"
  env -u DISPLAY WINEPREFIX="$partial" wine regedit /S "$reg" >/dev/null 2>&1
  # The server writes the registry to disk when it ends; wait for that before judging the result.
  env -u DISPLAY WINEPREFIX="$partial" wineserver -w
  rm -f "$reg"
  stamp >"$partial/.tarnwick-prefix"
  mv "$partial" "$template"
  if ! template_complete; then
    echo "make-prefix.sh: the prefix in $template came out incomplete" >&2
    exit 1
  fi
}

# A copy shares the large program files (DLLs, EXEs, code page tables) with the template through
# hard links: Wine only reads them, and a full copy of ~600 MB per test would take a second and
# fill the disk when tests run in parallel. Everything else is copied for real, the registry
# above all: wineserver rewrites a multiply-linked registry file in place, which would change
# the template under every other copy.
copy_template() {
  cp -al "$template" "$dest"
  (cd "$template" && find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' \
      -o -iname '*.sys' -o -iname '*.ocx' -o -iname '*.acm' -o -iname '*.cpl' -o -iname '*.tlb' \
      -o -iname '*.ax' -o -iname '*.ds' -o -iname '*.com' -o -iname '*.vxd' -o -iname '*.nls' \) \
      -print0 | xargs -0 -r -I{} cp -a --remove-destination {} "$dest/{}")
}

mkdir -p "$(dirname "$template")"
exec 9>"$template.lock"
flock 9
if ! template_complete; then
  build_template
fi
if [ -n "$dest" ]; then
  flock -s 9  # copies may run side by side; only a rebuild needs the template to itself
  if [ -e "$dest" ]; then
    echo "make-prefix.sh: $dest exists already" >&2
    exit 1
  fi
  mkdir -p "$(dirname "$dest")"
  copy_template
fi
