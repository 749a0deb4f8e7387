# The shell pieces the build scripts share; sourced, never run:
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# It sets here (the source tree) and jobs (JOBS, or one job per processor).
# It calls no program as it is read, so that a script may source it on a
# system that lacks even dirname.

here="$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 1)}"

# The Debian packages of those named that are not installed, in missing.
find_missing_packages() {
  missing=()
  local p
  for p; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
}

# Installs the Debian packages named: as root with apt-get, as a normal user
# through sudo, saying what it installs; without sudo it names them and
# stops. With --architecture, that architecture is added to dpkg's first,
# for packages named as PACKAGE:ARCH. apt's own progress goes to a log,
# shown only when a stage fails; one line per stage instead. Another apt or
# dpkg at work is waited for a while.
install_packages() {
  local architecture=""
  if [ "${1:-}" = --architecture ]; then
    architecture="$2"
    shift 2
  fi
  [ $# -eq 0 ] && return 0
  local packages=("$@") as_root=()
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "These Debian packages are missing: ${packages[*]}" >&2
    echo "Install them as root with: ${architecture:+dpkg --add-architecture $architecture && apt-get update && }apt-get install ${packages[*]}" >&2
    exit 1
  fi

  echo "Installing ${as_root:+with sudo }these Debian packages: ${packages[*]}" >&2
  install_log="$(mktemp)"
  trap 'rm -f "$install_log"' EXIT
  local apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q)
  if [ -n "$architecture" ] && ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    install_stage "${packages[*]}" "adding the $architecture architecture" "${as_root[@]}" dpkg --add-architecture "$architecture"
  fi
  install_stage "${packages[*]}" "updating the package lists" "${apt_get[@]}" update
  install_stage "${packages[*]}" "installing the packages" "${apt_get[@]}" install -y --no-install-recommends "${packages[@]}"
  echo "  done" >&2
}

# One stage of install_packages: PACKAGES WHAT COMMAND...
install_stage() {
  local packages="$1" what="$2"; shift 2
  echo "  $what..." >&2
  local tries=0
  until "$@" >"$install_log" 2>&1 </dev/null; do
    # A lock apt itself does not wait for (the lists' one, an older apt).
    if grep -q -i -e 'could not get lock' -e 'unable to acquire' -e 'unable to lock' "$install_log" && [ $tries -lt 60 ]; then
      [ $tries -eq 0 ] && echo "  waiting for another apt or dpkg to finish..." >&2
      tries=$((tries + 1))
      sleep 10
      continue
    fi
    tail -n 20 "$install_log" >&2
    echo "Could not install them; install them with: sudo apt-get install $packages" >&2
    exit 1
  done
}

# Fetches Debian's source packages of GMP and MPFR into the current folder
# and unpacks them as gmp/ and mpfr/, for a build for another system.
# Fetching needs Debian's source index: as root it is added when missing.
unpack_gmp_and_mpfr() {
  if ! apt-get source --print-uris gmp mpfr4 >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "apt knows no source packages: add a deb-src line for this release, or run as root" >&2
      exit 1
    fi
    # The same archive the system's packages come from, for its sources.
    . /etc/os-release
    cat >/etc/apt/sources.list.d/payback-sources.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -qq >&2
  fi
  # apt checks each file against the signed source index before it is used.
  apt-get source -qq --download-only gmp mpfr4 >&2 2>/dev/null
  # dpkg-source cannot check the uploaders' signatures without Debian's
  # keyring, and says so; apt has already checked every file's hash.
  local package
  for package in gmp mpfr4; do
    dpkg-source -x "${package}"_*.dsc "${package%4}" >unpack.log 2>&1 || { cat unpack.log >&2; exit 1; }
  done
  # Debian's source leaves GMP's manual out; its build only needs the folder.
  if [ ! -f gmp/doc/Makefile.in ]; then
    mkdir -p gmp/doc
    printf 'all install check clean distclean:\n.PHONY: all install check clean distclean\n' >gmp/doc/Makefile.in
  fi
}

# GMP and MPFR as static libraries under PREFIX, built from Debian's own
# source packages for another system; nothing is done when PREFIX already
# holds both. The caller sets `target` (what the steps are called),
# `configure` and `make_tool` (the commands that run configure and make,
# with any wrapper of the toolchain's), `configure_options` (for both) and
# `gmp_options` (for GMP alone).
build_gmp_and_mpfr() {
  local prefix="$1"
  if [ -f "$prefix/lib/libmpfr.a" ] && [ -f "$prefix/lib/libgmp.a" ]; then
    return 0
  fi
  mkdir -p "$prefix"
  prefix="$(cd "$prefix" && pwd)"
  local work="$prefix/../library-sources"
  rm -rf "$work"
  mkdir -p "$work"
  (
    cd "$work"
    unpack_gmp_and_mpfr
    echo "== GMP for $target" >&2
    (
      cd gmp
      "${configure[@]}" -q "${configure_options[@]}" "${gmp_options[@]}" --prefix="$prefix" --enable-static \
        --disable-shared >build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
      "${make_tool[@]}" -j"$jobs" >>build.log 2>&1 && "${make_tool[@]}" install >>build.log 2>&1 ||
        { tail -20 build.log >&2; exit 1; }
    )
    echo "== MPFR for $target" >&2
    (
      cd mpfr
      "${configure[@]}" -q "${configure_options[@]}" --prefix="$prefix" --with-gmp="$prefix" --enable-static \
        --disable-shared >build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
      "${make_tool[@]}" -j"$jobs" -C src >>build.log 2>&1 && "${make_tool[@]}" -C src install >>build.log 2>&1 ||
        { tail -20 build.log >&2; exit 1; }
    )
  )
  rm -rf "$work"
}

# This machine's own build of the programs named (as paths in a build
# folder, e.g. platform/unix/payback), for comparing another system's with: the
# check build when it has payback (what it lacks is built there), otherwise
# the host preset in the FOLDER given. Sets host_tree.
host_build() {
  local folder="$1"; shift
  local programs=() program
  host_tree="$here/build/check"
  if [ -x "$host_tree/platform/unix/payback" ]; then
    for program; do [ -x "$host_tree/$program" ] || programs+=("${program##*/}"); done
  else
    echo "== host build for the comparison" >&2
    host_tree="$folder"
    (cd "$here" && env -u PKG_CONFIG_LIBDIR cmake --preset host -B "$host_tree" >/dev/null)
    for program; do programs+=("${program##*/}"); done
  fi
  [ ${#programs[@]} -eq 0 ] || env -u PKG_CONFIG_LIBDIR cmake --build "$host_tree" -j"$jobs" --target "${programs[@]}"
}
