#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Only what is missing is installed; apt-get update runs at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins
  libqcustomplot-dev libqcustomplot2.1-qt6
  zlib1g-dev libjpeg62-turbo-dev
  libgdal-dev gdal-bin proj-bin
  mdbtools mdbtools-dev libsqlite3-dev sqlite3
  libxlsxwriter-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev hyperfine
  fonts-wine fonts-liberation2 fonts-dejavu-core
  xvfb xauth x11-apps x11-utils xdotool openbox wmctrl imagemagick clang-format
  python3-pandas python3-matplotlib miller locales
  poppler-utils
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
need_root() {
  if [ ${#sudo_cmd[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "install-deps: need root or sudo to $1" >&2
    exit 1
  fi
}

# One query for all of them: korvel.sh runs this on every start.
declare -A installed=()
while read -r name state; do
  if [ "$state" = ii ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  need_root "install: ${missing[*]}"
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A test reads and writes numbers under a locale with a decimal comma.
if ! grep -qi '^de_DE\.utf-\?8$' <<<"$(locale -a 2>/dev/null)"; then
  need_root "generate the de_DE.UTF-8 locale"
  echo "install-deps: generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen
fi
