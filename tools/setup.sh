#!/usr/bin/env bash
# Installs, idempotently and as root on Debian 12, everything Tarnwick's build and tests need.
# Quiet when everything is present; on a failure it names the step and stops.
set -euo pipefail

step() { CURRENT_STEP="$1"; }
trap 'echo "setup.sh: step failed: ${CURRENT_STEP:-start}" >&2' ERR

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then exec sudo -E bash "$0" "$@"; fi
  echo "setup.sh: must run as root (or with sudo available)" >&2
  exit 1
fi

# Debian packages, native and i386 (wine32 needs the i386 architecture). The x86_64 MinGW-w64
# toolchain and wine64 are the 64-bit build's and its e2e tests' (a 64-bit Wine prefix of its own).
PACKAGES=(
  cmake ninja-build g++ file git
  libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686-posix mingw-w64-i686-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  clang lld
  wine wine32:i386 wine64
  xvfb xdotool x11-utils x11-xserver-utils imagemagick libx11-dev libxtst-dev libxfixes-dev zlib1g-dev
  fonts-wqy-microhei locales procps pkgconf
)

step "add the i386 architecture"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  NEED_UPDATE=1
fi

step "find missing packages"
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  step "apt-get update"
  apt-get update -qq >/dev/null
  step "apt-get install ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
elif [ "${NEED_UPDATE:-0}" = 1 ]; then
  step "apt-get update"
  apt-get update -qq >/dev/null
fi

# Wine's ANSI code page follows the locale: 936 (GBK) needs zh_CN.UTF-8 generated.
step "generate the zh_CN.UTF-8 locale"
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
