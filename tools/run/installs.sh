# Installs: what ./run needs from Debian's packages, installed with apt-get where missing
# (a fresh Debian 12 machine, as root). Sourced by ./run.
#
#   ensure_packages   the compilers, CMake, Wine, Xvfb, fonts, … (every command)
#   ensure_wine32     the emulator and the 32-bit Wine, for the 32-bit runs (./run test)

PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy python3 googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xdotool imagemagick fonts-wqy-zenhei locales x11-utils unzip)

installed() { # package
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Installs the packages given, after refreshing the package lists (apt-get's options, such as
# the suite to take them from, may come among them).
install_packages() { # package...
  [ $# -gt 0 ] || return 0
  log "installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

ensure_packages() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do installed "$p" || missing+=("$p"); done
  install_packages "${missing[@]}"
  ensure_locales
}

# The emulator runs the 32-bit Linux code of wine32:i386 (see register_qemu_i386 in
# tools/run/wine.sh for why and how). It is qemu-user from Debian 12's backports (10.x): the
# release's own emulator (qemu-user-static 7.2) keeps a record of the guest's memory page by
# page, and each 32-bit Wine start, which reserves gigabytes, took about two minutes there,
# against a few seconds with 10.x (figures in docs/32-bit.md).
BACKPORTS_LIST=/etc/apt/sources.list.d/bookworm-backports.list
QEMU_MIN_VERSION=1:9.1
emulator_current() {
  local version
  version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null) || return 1
  installed qemu-user && dpkg --compare-versions "$version" ge "$QEMU_MIN_VERSION"
}
ensure_wine32() {
  if ! emulator_current; then
    [ -f "$BACKPORTS_LIST" ] ||
      echo 'deb http://deb.debian.org/debian bookworm-backports main' >"$BACKPORTS_LIST"
    install_packages -t bookworm-backports qemu-user ||
      { log "qemu-user could not be installed from bookworm-backports"; return 1; }
  fi
  if ! installed wine32:i386; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    install_packages wine32:i386 || return 1
  fi
  register_qemu_i386
}
