#!/usr/bin/env bash
# setup-deps.sh - give Quorran Vesk every third-party dependency on Debian 12 (bookworm).
#
#   * bookworm -dev packages via apt-get (stb, glm, libvorbisfile, SDL3 build deps, Mesa/Xvfb for headless tests)
#   * SDL3 3.2.10 built from Debian's trixie source package (libsdl3 3.2.10+ds-1) with CMake
#   * Dear ImGui 1.92.2b sources (core + SDL3 + OpenGL3 backends) from Debian's imgui 1.92.2b+ds-1
#   * cgltf.h (upstream 1.14 + 7 commits) from Debian trixie's meshoptimizer 0.22+dfsg-1 (extern/cgltf.h)
# everything non-apt goes to a fixed prefix ($QV_DEPS_PREFIX, default /opt/qv-deps).
#
# Idempotent: each component writes $PREFIX/.stamps/<name> holding its pinned version + build
# config; a run whose stamps and apt packages already match does nothing (and needs no network).
# Debian sources are pinned by exact version AND by the sha256 of their .orig tarball.
#
# Env knobs:
#   QV_DEPS_PREFIX     install prefix                        (default /opt/qv-deps)
#   QV_DEPS_WORK       scratch dir for apt lists/sources/build (default /tmp/qv-deps-work)
#   QV_DEPS_SRC_CACHE  dir with Debian source files (*.dsc, *.orig.tar.*, *.debian.tar.*); used
#                      first when it holds the pinned files, and filled after each download.
#                      Point it at a committed dir to survive sid/forky dropping a version.
#   QV_DEPS_MIRROR     Debian mirror URI for deb-src (default: the machine's apt source for bookworm)
#   QV_DEPS_JOBS       build parallelism                     (default: nproc)
#   QV_DEPS_FORCE=1    rebuild everything even if stamps match
#   QV_DEPS_APT=0      skip the apt step (packages provided some other way)
#   QV_DEPS_HEADLESS=0 do not install Xvfb/Mesa runtime packages for headless GL tests
#   QV_DEPS_KEEP_WORK=1 keep the unpacked sources and the SDL3 build tree in $QV_DEPS_WORK
set -euo pipefail

PREFIX=${QV_DEPS_PREFIX:-/opt/qv-deps}
WORK=${QV_DEPS_WORK:-/tmp/qv-deps-work}
CACHE=${QV_DEPS_SRC_CACHE:-}
JOBS=${QV_DEPS_JOBS:-$(nproc)}
FORCE=${QV_DEPS_FORCE:-0}
DO_APT=${QV_DEPS_APT:-1}
HEADLESS=${QV_DEPS_HEADLESS:-1}
# Debian mirror for deb-src: the one the machine's own apt sources use for the bookworm suite
MIRROR=${QV_DEPS_MIRROR:-$(apt-get indextargets --no-release-info --format '$(SITE) $(RELEASE)' 'Created-By: Packages' \
                           | awk '$2=="bookworm"{print $1; exit}')}
SRC_SUITES="trixie forky sid"   # deb-src suites searched for the pinned versions (stable first)

# ---- pins: Debian source package, exact version, sha256 of the .orig tarball -------------------
SDL3_PKG=libsdl3;       SDL3_VER=3.2.10+ds-1
SDL3_ORIG_SHA256=dede2b1f08d2a7c6c5ec558258de75c846c5e3ea5e5687f8b2f9d896c8467335
IMGUI_PKG=imgui;        IMGUI_VER=1.92.2b+ds-1
IMGUI_ORIG_SHA256=e7bd201d56b5ee90d24d5dac85e5c12f98bdb95410252a62d27b7f89e4566d48
CGLTF_PKG=meshoptimizer; CGLTF_VER=0.22+dfsg-1
CGLTF_ORIG_SHA256=eafe61c2e8840874cb9204f19fc9553d93221f722182ce79c0a1f8d960292470
CGLTF_H_SHA256=4c5094a5febd18852af0ba0971ad979e1ed2090f71b47b951ea3bf4c7e7b6d8f  # cgltf.h itself

SDL3_CMAKE_ARGS=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF
  -DSDL_INSTALL_DOCS=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_DEPS_SHARED=ON
  -DSDL_X11=ON -DSDL_WAYLAND=ON -DSDL_OFFSCREEN=ON -DSDL_OPENGL=ON -DSDL_OPENGLES=ON
  -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=ON -DSDL_DUMMYAUDIO=ON -DSDL_DUMMYVIDEO=ON
  -DSDL_HIDAPI=ON -DSDL_LIBUDEV=ON -DSDL_DBUS=ON
  "-DSDL_VENDOR_INFO=Debian $SDL3_VER rebuilt for bookworm by setup-deps.sh"
)

# ---- apt packages (bookworm) ---------------------------------------------------------------------
APT_BUILD=(cmake ninja-build pkgconf g++ make dpkg-dev xz-utils)
APT_SDL3=(libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev
          libxkbcommon-dev libgl-dev libegl-dev libgles-dev libasound2-dev libpulse-dev
          libpipewire-0.3-dev libudev-dev libdbus-1-dev libwayland-dev wayland-protocols
          libdecor-0-dev libdrm-dev libgbm-dev libusb-1.0-0-dev)
APT_LIBS=(libstb-dev libglm-dev libfreetype-dev libvorbis-dev libogg-dev libcurl4-openssl-dev libssl-dev
          libsqlite3-dev sqlite3 libpq-dev libhiredis-dev jq python3 libboost1.81-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
          fonts-inter fonts-linuxlibertine fonts-dejavu-core fonts-bebas-neue)
APT_HEADLESS=(xvfb xauth x11-utils libgl1-mesa-dri libegl-mesa0 libglx-mesa0)
# The fuzz build (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes.
APT_FUZZ=(clang-14 libclang-rt-14-dev)

log()  { printf '[qv-deps] %s\n' "$*"; }
die()  { printf '[qv-deps] ERROR: %s\n' "$*" >&2; exit 1; }
now()  { date +%s; }
T_START=$(now)
DID=()

[ "$(id -u)" = 0 ] || die "run as root (apt-get and $PREFIX need it)"
. /etc/os-release
[ "${VERSION_CODENAME:-}" = bookworm ] || log "warning: tuned for Debian 12 bookworm, this is ${PRETTY_NAME:-unknown}"

mkdir -p "$PREFIX/.stamps" "$WORK"
exec 9>"$WORK/.lock"; flock 9          # serialise concurrent runs on one machine

stamp_ok() { [ "$FORCE" != 1 ] && [ -f "$PREFIX/.stamps/$1" ] && [ "$(cat "$PREFIX/.stamps/$1")" = "$2" ]; }
stamp_set() { printf '%s\n' "$2" > "$PREFIX/.stamps/$1"; }

# ---- 1. apt -------------------------------------------------------------------------------------
APT_ALL=("${APT_BUILD[@]}" "${APT_SDL3[@]}" "${APT_LIBS[@]}" "${APT_FUZZ[@]}")
[ "$HEADLESS" = 1 ] && APT_ALL+=("${APT_HEADLESS[@]}")
if [ "$DO_APT" = 1 ]; then
  missing=()
  for p in "${APT_ALL[@]}"; do
    st=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [ "${st:0:2}" = ii ] || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    t=$(now)
    log "apt: installing ${#missing[@]} missing package(s): ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$WORK/apt-install.log" 2>&1 \
      || { tail -30 "$WORK/apt-install.log" >&2; die "apt-get install failed (log: $WORK/apt-install.log)"; }
    DID+=("apt: installed ${#missing[@]} package(s) in $(( $(now) - t ))s")
  else
    log "apt: all ${#APT_ALL[@]} packages already installed"
  fi
fi

# ---- Debian source fetching ---------------------------------------------------------------------
APT_SRC_OPTS=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$WORK/apt/sources"
              -o Dir::State::Lists="$WORK/apt/lists" -o Dir::Cache="$WORK/apt/cache"
              -o APT::Sandbox::User=root -o Acquire::Languages=none
              -o Acquire::Check-Valid-Until=false)   # testing/sid Release files expire fast; the
                                                     # mirror here may be a frozen snapshot. Safe:
                                                     # sources are pinned by version + sha256.
SRC_LISTS_READY=0
src_lists() {   # private deb-src config: never touches the machine's own apt sources
  [ "$SRC_LISTS_READY" = 1 ] && return 0
  [ -n "$MIRROR" ] || die "cannot tell the Debian mirror from the apt sources; set QV_DEPS_MIRROR"
  mkdir -p "$WORK/apt/sources" "$WORK/apt/lists/partial" "$WORK/apt/cache/archives/partial"
  cat > "$WORK/apt/sources/qv-deps-src.sources" <<EOF
Types: deb-src
URIs: $MIRROR
Suites: $SRC_SUITES
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  log "apt: updating private deb-src lists ($SRC_SUITES)"
  apt-get "${APT_SRC_OPTS[@]}" update -qq >"$WORK/apt-src-update.log" 2>&1 \
    || { cat "$WORK/apt-src-update.log" >&2; die "deb-src update failed"; }
  SRC_LISTS_READY=1
}

# fetch_src PKG VERSION ORIG_SHA256 -> sets SRC_DIR to the unpacked (Debian-patched) source tree
fetch_src() {
  local pkg=$1 ver=$2 sha=$3 upver dl dsc orig
  upver=${ver%-*}                          # upstream part, e.g. 3.2.10+ds
  dl="$WORK/src/$pkg-$ver"; dsc="${pkg}_${ver}.dsc"
  rm -rf "$dl"; mkdir -p "$dl"
  if [ -n "$CACHE" ] && [ -f "$CACHE/$dsc" ]; then
    log "$pkg $ver: using cached source files from $CACHE"
    cp "$CACHE/$dsc" "$CACHE/${pkg}_${upver}".orig.tar.* "$CACHE/${pkg}_${ver}".debian.tar.* "$dl/"
  else
    src_lists
    log "$pkg $ver: apt-get source --download-only"
    if ! (cd "$dl" && apt-get "${APT_SRC_OPTS[@]}" source -qq --download-only "$pkg=$ver" >"$dl.log" 2>&1); then
      cat "$dl.log" >&2
      log "versions of $pkg the mirror has now:"
      apt-cache "${APT_SRC_OPTS[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: /   /p' >&2
      die "pinned $pkg=$ver is not on the mirror any more: put its .dsc/.orig/.debian files in QV_DEPS_SRC_CACHE, or bump the pin"
    fi
  fi
  orig=$(ls "$dl/${pkg}_${upver}".orig.tar.* 2>/dev/null | head -1)
  [ -n "$orig" ] || die "$pkg: no .orig tarball fetched"
  echo "$sha  $orig" | sha256sum -c --quiet - || die "$pkg: sha256 of $(basename "$orig") does not match the pin"
  if [ -n "$CACHE" ] && [ ! -f "$CACHE/$dsc" ]; then mkdir -p "$CACHE"; cp "$dl"/*.dsc "$dl"/*.tar.* "$CACHE/"; fi
  (cd "$dl" && dpkg-source -x "$dsc" tree >"$dl/dpkg-source.log" 2>&1) \
    || { cat "$dl/dpkg-source.log" >&2; die "$pkg: dpkg-source -x failed"; }
  SRC_DIR="$dl/tree"
}

# ---- 2. SDL3 ------------------------------------------------------------------------------------
SDL3_KEY="$SDL3_PKG $SDL3_VER cfg=$(printf '%s\n' "${SDL3_CMAKE_ARGS[@]}" | sha256sum | cut -c1-16)"
if stamp_ok sdl3 "$SDL3_KEY" && [ -e "$PREFIX/lib/libSDL3.so.0" ] && [ -e "$PREFIX/lib/cmake/SDL3/SDL3Config.cmake" ]; then
  log "SDL3: up to date ($SDL3_VER)"
else
  t=$(now)
  fetch_src "$SDL3_PKG" "$SDL3_VER" "$SDL3_ORIG_SHA256"
  if [ -f "$PREFIX/.stamps/sdl3.manifest" ]; then            # drop files of a previous SDL3 install
    xargs -r -d '\n' rm -f < "$PREFIX/.stamps/sdl3.manifest"
  fi
  rm -rf "$WORK/build-sdl3"
  log "SDL3: configuring"
  cmake -S "$SRC_DIR" -B "$WORK/build-sdl3" "${SDL3_CMAKE_ARGS[@]}" >"$WORK/sdl3-configure.log" 2>&1 \
    || { tail -40 "$WORK/sdl3-configure.log" >&2; die "SDL3 configure failed"; }
  log "SDL3: building with $JOBS job(s)"
  cmake --build "$WORK/build-sdl3" -j "$JOBS" >"$WORK/sdl3-build.log" 2>&1 \
    || { tail -40 "$WORK/sdl3-build.log" >&2; die "SDL3 build failed"; }
  cmake --install "$WORK/build-sdl3" >"$WORK/sdl3-install.log" 2>&1 || die "SDL3 install failed"
  cp "$WORK/build-sdl3/install_manifest.txt" "$PREFIX/.stamps/sdl3.manifest"
  stamp_set sdl3 "$SDL3_KEY"
  DID+=("SDL3 $SDL3_VER: built + installed in $(( $(now) - t ))s (-j$JOBS)")
fi

# ---- 3. Dear ImGui (sources only; the project compiles them) -------------------------------------
IMGUI_KEY="$IMGUI_PKG $IMGUI_VER freetype"
if stamp_ok imgui "$IMGUI_KEY" && [ -f "$PREFIX/src/imgui/imgui.cpp" ]; then
  log "imgui: up to date ($IMGUI_VER)"
else
  t=$(now)
  fetch_src "$IMGUI_PKG" "$IMGUI_VER" "$IMGUI_ORIG_SHA256"
  rm -rf "$PREFIX/src/imgui"; mkdir -p "$PREFIX/src/imgui/backends" "$PREFIX/src/imgui/misc/cpp" "$PREFIX/src/imgui/misc/freetype" "$PREFIX/share/licenses/imgui"
  ( cd "$SRC_DIR"
    cp imgui.cpp imgui.h imgui_internal.h imgui_demo.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp \
       imconfig.h imstb_rectpack.h imstb_textedit.h imstb_truetype.h LICENSE.txt "$PREFIX/src/imgui/"
    cp backends/imgui_impl_sdl3.cpp backends/imgui_impl_sdl3.h backends/imgui_impl_opengl3.cpp \
       backends/imgui_impl_opengl3.h backends/imgui_impl_opengl3_loader.h "$PREFIX/src/imgui/backends/"
    cp misc/cpp/imgui_stdlib.cpp misc/cpp/imgui_stdlib.h "$PREFIX/src/imgui/misc/cpp/"
    cp misc/freetype/imgui_freetype.cpp misc/freetype/imgui_freetype.h "$PREFIX/src/imgui/misc/freetype/"
    cp LICENSE.txt "$PREFIX/share/licenses/imgui/" )
  echo "${IMGUI_VER%%+*}" > "$PREFIX/src/imgui/VERSION"
  stamp_set imgui "$IMGUI_KEY"
  DID+=("imgui $IMGUI_VER: sources installed to $PREFIX/src/imgui in $(( $(now) - t ))s")
fi

# ---- 4. cgltf.h (from meshoptimizer's extern/) --------------------------------------------------
CGLTF_KEY="$CGLTF_PKG $CGLTF_VER $CGLTF_H_SHA256"
if stamp_ok cgltf "$CGLTF_KEY" && [ -f "$PREFIX/include/cgltf.h" ]; then
  log "cgltf: up to date (from $CGLTF_PKG $CGLTF_VER)"
else
  t=$(now)
  fetch_src "$CGLTF_PKG" "$CGLTF_VER" "$CGLTF_ORIG_SHA256"
  echo "$CGLTF_H_SHA256  $SRC_DIR/extern/cgltf.h" | sha256sum -c --quiet - || die "cgltf.h sha256 mismatch"
  mkdir -p "$PREFIX/include" "$PREFIX/share/licenses/cgltf"
  install -m 644 "$SRC_DIR/extern/cgltf.h" "$PREFIX/include/cgltf.h"
  sed -n '/cgltf is distributed under MIT license/,$p' "$SRC_DIR/extern/cgltf.h" > "$PREFIX/share/licenses/cgltf/LICENSE"
  stamp_set cgltf "$CGLTF_KEY"
  DID+=("cgltf $(sed -n 's/^ \* Version: //p' "$PREFIX/include/cgltf.h") (from $CGLTF_PKG $CGLTF_VER) installed in $(( $(now) - t ))s")
fi

# ---- 5. sanity: the ImGui backends must compile against this SDL3 (cheap, catches drift) ---------
if [ ${#DID[@]} -gt 0 ]; then
  for f in imgui_impl_sdl3 imgui_impl_opengl3; do
    g++ -std=c++17 -fsyntax-only -I"$PREFIX/src/imgui" -I"$PREFIX/include" "$PREFIX/src/imgui/backends/$f.cpp" \
      || die "imgui backend $f does not compile against $PREFIX"
  done
  for h in stb_image.h stb_image_write.h; do [ -f "/usr/include/stb/$h" ] || die "/usr/include/stb/$h missing"; done
  pkg-config --exists vorbisfile || die "libvorbisfile (libvorbis-dev) missing"
fi

# ---- manifest (rewritten only when something changed) -------------------------------------------
if [ ${#DID[@]} -gt 0 ] || [ ! -f "$PREFIX/qv-deps-manifest.txt" ]; then
{
  echo "# written by setup-deps.sh $(date -u +%FT%TZ)"
  echo "SDL3        $SDL3_VER (Debian source, built into $PREFIX)"
  echo "imgui       $IMGUI_VER (sources in $PREFIX/src/imgui)"
  echo "cgltf       $(sed -n 's/^ \* Version: //p' "$PREFIX/include/cgltf.h") from $CGLTF_PKG $CGLTF_VER"
  for p in libstb-dev libglm-dev; do printf '%-11s %s (apt)\n' "$p" "$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo missing)"; done
} > "$PREFIX/qv-deps-manifest.txt"
fi
[ "${QV_DEPS_KEEP_WORK:-0}" = 1 ] || rm -rf "$WORK/build-sdl3" "$WORK/src"   # keep only apt lists + logs

if [ ${#DID[@]} -eq 0 ]; then
  log "nothing to do: $PREFIX is up to date ($(( $(now) - T_START ))s)"
else
  for d in "${DID[@]}"; do log "did: $d"; done
  log "done in $(( $(now) - T_START ))s; manifest:"
fi
sed 's/^/    /' "$PREFIX/qv-deps-manifest.txt"
