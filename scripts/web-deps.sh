#!/usr/bin/env bash
# Builds the libraries the web build (WebAssembly + WebGL 2) links, from
# Debian's own sources, with Debian's Emscripten, into a cached prefix.
#
#   scripts/web-deps.sh           build what is missing or out of date
#   scripts/web-deps.sh --check   the same, then build and run the smoke test
#
# The prefix path is the last line on stdout; progress goes to stderr.
# Cache: ${POOLPARK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/poolpark/web}.
# To rebuild everything, delete the cache.
set -euo pipefail

log() { echo "web-deps: $*" >&2; }
die() {
  echo "web-deps: error: $*" >&2
  exit 1
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${POOLPARK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/poolpark/web}
PREFIX=$CACHE/prefix
SRC=$CACHE/src
BUILD=$CACHE/build
STAMPS=$CACHE/stamps
# Parallel jobs a build (POOLPARK_WEB_JOBS overrides); Bullet builds beside
# SDL2 with half as many.
JOBS=${POOLPARK_WEB_JOBS:-$(nproc)}
[[ $JOBS =~ ^[1-9][0-9]*$ ]] || die "POOLPARK_WEB_JOBS must be a positive number"
((JOBS > 8)) && JOBS=8
HALF_JOBS=$(((JOBS + 1) / 2))

# Debian's emcc runs its JS optimiser with node and needs Debian's node modules.
case ":${NODE_PATH:-}:" in
  *:/usr/share/nodejs:*) ;;
  *) export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ;;
esac

# Debian's Emscripten is made for Debian's python (a python3 earlier in PATH,
# such as a pyenv shim, only slows every emcc run down).
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

CHECK=0
case "${1:-}" in
  "") ;;
  --check) CHECK=1 ;;
  -h | --help)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 0
    ;;
  *) die "unknown option '$1' (use --check or nothing)" ;;
esac

as_root() {
  if ((EUID == 0)); then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    die "'$*' needs root, and sudo is not installed"
  fi
}

apt_get() { as_root apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# Debian sources the web build is made from: source package -> short name.
SOURCES=(libsdl2 libsdl2-mixer bullet sqlite3)

# Native packages: the toolchain, what the source builds need (the SQLite
# amalgamation is made by its native configure + tclsh) and the header-only
# libraries copied into the prefix.
PACKAGES=(
  emscripten nodejs chromium dpkg-dev cmake ninja-build make gcc libc6-dev tcl xz-utils
  python3 vorbis-tools brotli gzip
  nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libtinygltf-dev libstb-dev
)
HEADER_PACKAGES=(nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libtinygltf-dev libstb-dev)

install_packages() {
  local missing=() p status
  for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  log "installing ${missing[*]}"
  apt_get update >&2
  DEBIAN_FRONTEND=noninteractive apt_get install -y --no-install-recommends "${missing[@]}" >&2 ||
    die "could not install ${missing[*]}"
}

# apt-get source needs deb-src entries; add them for the Debian archive the
# machine already uses (deb822 .sources files and one-line .list files).
have_deb_src() {
  apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'
}

ensure_deb_src() {
  have_deb_src && return 0
  local f out=""
  shopt -s nullglob
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ $f == */poolpark-src.sources ]] && continue
    # One paragraph a stanza: keep Debian "deb" stanzas, turned into deb-src.
    out+=$(awk '
      BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; uris = ""; enabled = "yes"; body = ""
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^[ \t]*#/) continue
          if (line ~ /^Types:/) { types = line; continue }
          if (line ~ /^URIs:/) uris = line
          if (line ~ /^Enabled:/) { enabled = tolower(line); sub(/^enabled:[ \t]*/, "", enabled); continue }
          body = body line "\n"
        }
        if (enabled == "no") next
        if (types !~ /(^|[ \t])deb([ \t]|$)/) next
        if (uris !~ /debian/) next
        printf "Types: deb-src\n%s\n", body
      }' "$f")$'\n'
  done
  shopt -u nullglob
  local lines=""
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f && $f != */poolpark-src.list ]] || continue
    lines+=$(sed -nE 's/^[[:space:]]*deb([[:space:]]+.*debian.*)$/deb-src\1/p' "$f")$'\n'
  done
  if [[ -n ${out//[[:space:]]/} ]]; then
    log "adding deb-src entries: /etc/apt/sources.list.d/poolpark-src.sources"
    printf '%s' "$out" | as_root tee /etc/apt/sources.list.d/poolpark-src.sources >/dev/null
  fi
  if [[ -n ${lines//[[:space:]]/} ]]; then
    log "adding deb-src entries: /etc/apt/sources.list.d/poolpark-src.list"
    printf '%s' "$lines" | as_root tee /etc/apt/sources.list.d/poolpark-src.list >/dev/null
  fi
  [[ -n ${out//[[:space:]]/}${lines//[[:space:]]/} ]] ||
    die "no Debian 'deb' entry found in /etc/apt to derive a deb-src entry from"
  apt_get update >&2
  have_deb_src || die "apt still knows no source packages after adding deb-src entries"
}

# The newest version of a source package apt knows.
source_version() {
  local best="" v
  for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }'); do
    if [[ -z $best ]] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  [[ -n $best ]] || die "apt knows no source package '$1'"
  echo "$best"
}

# Unpacks source package $1 at version $2 into $SRC/$1-$2 (patches applied).
fetch_source() {
  local pkg=$1 ver=$2 dir=$SRC/$1-$2
  [[ -f $dir/.unpacked ]] && return 0
  log "fetching source $pkg $ver"
  rm -rf "$dir" "$SRC/dl-$pkg"
  mkdir -p "$SRC/dl-$pkg"
  # As root apt warns that _apt cannot write the folder; let it.
  if ((EUID == 0)); then chown _apt "$SRC/dl-$pkg" 2>/dev/null || true; fi
  (cd "$SRC/dl-$pkg" && apt-get source --download-only "$pkg=$ver" >&2) ||
    die "apt-get source $pkg=$ver failed"
  local dsc
  dsc=$(ls "$SRC/dl-$pkg"/*.dsc)
  dpkg-source -x "$dsc" "$dir" >&2 || die "dpkg-source -x $dsc failed"
  rm -rf "$SRC/dl-$pkg"
  touch "$dir/.unpacked"
}

# CMake's checks run emcc a few hundred times (SDL2 alone has 300 checks).
# Each check re-reads Emscripten's toolchain file, which asks `emcc -v` twice and
# runs `em-config CACHE`, close to a second of python a check; a toolchain file
# that knows the answers and an em-config that answers CACHE at once halve
# SDL2's configure (same results). emcc's own sanity check runs once, here.
setup_fast_toolchain() {
  local tc=$BUILD/toolchain bin=$BUILD/toolchain/bin
  mkdir -p "$bin"
  emcc --check >/dev/null 2>&1 || die "emcc --check failed: Emscripten is not usable"
  export EMCC_SKIP_SANITY_CHECK=1
  local v clang emver cache
  v=$(emcc -v 2>&1 >/dev/null) || die "emcc -v failed"
  clang=$(sed -nE 's/.*clang version ([0-9.]+).*/\1/p' <<<"$v" | head -1)
  emver=$(sed -nE 's/^emcc \(.*\) ([0-9.]+).*/\1/p' <<<"$v" | head -1)
  cache=$(em-config CACHE) || die "em-config CACHE failed"
  [[ -n $clang && -n $emver && -d $cache ]] || die "could not read Emscripten's versions from 'emcc -v'"
  local real
  real=$(command -v em-config)
  cat >"$bin/em-config.new" <<EOS
#!/bin/sh
if [ "\$#" = 1 ] && [ "\$1" = CACHE ]; then echo '$cache'; exit 0; fi
exec '$real' "\$@"
EOS
  chmod +x "$bin/em-config.new"
  mv "$bin/em-config.new" "$bin/em-config"
  cat >"$tc/emscripten.cmake.new" <<EOS
set(CMAKE_C_COMPILER_VERSION "$clang")
set(CMAKE_CXX_COMPILER_VERSION "$clang")
set(EMSCRIPTEN_VERSION "$emver")
include("$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake")
EOS
  mv "$tc/emscripten.cmake.new" "$tc/emscripten.cmake"
  export PATH=$bin:$PATH
  TOOLCHAIN=$tc/emscripten.cmake
}

# What emcmake adds, with the faster toolchain file.
em_cmake() {
  cmake "-DCMAKE_TOOLCHAIN_FILE=$TOOLCHAIN" "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node)" "$@"
}

CMAKE_COMMON=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
  -DBUILD_SHARED_LIBS=OFF
  "-DCMAKE_INSTALL_PREFIX=$PREFIX"
  -DCMAKE_INSTALL_LIBDIR=lib
  "-DCMAKE_PREFIX_PATH=$PREFIX"
  "-DCMAKE_FIND_ROOT_PATH=$PREFIX"
)

build_sdl2() {
  local src=$1 b=$BUILD/sdl2
  rm -rf "$b"
  # No threads: the web build runs on the browser's main loop without pthreads.
  em_cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL2_DISABLE_UNINSTALL=ON >&2
  cmake --build "$b" -j"$JOBS" >&2
  cmake --install "$b" >&2
  # The SDL2 just built must not need pthreads.
  if grep -q 'SDL_THREADS_DISABLED 1' "$PREFIX/include/SDL2/SDL_config.h"; then :; else
    die "SDL2 was configured with threads"
  fi
}

build_sdl2_mixer() {
  local src=$1 b=$BUILD/sdl2_mixer
  rm -rf "$b"
  # OGG/Vorbis through the bundled stb_vorbis, WAV; nothing needing outside libraries.
  em_cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" \
    "-DSDL2_DIR=$PREFIX/lib/cmake/SDL2" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON >&2
  cmake --build "$b" -j"$JOBS" >&2
  cmake --install "$b" >&2
}

BULLET_LIBS=(BulletDynamics BulletCollision LinearMath)

build_bullet() {
  local src=$1 b=$BUILD/bullet
  rm -rf "$b"
  # Single precision, as Debian's native build (pkg-config bullet adds no defines).
  em_cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" \
    -DUSE_DOUBLE_PRECISION=OFF -DBULLET2_MULTITHREADING=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DUSE_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF \
    -DINSTALL_LIBS=OFF -DINSTALL_CMAKE_FILES=OFF >&2
  cmake --build "$b" -j"$HALF_JOBS" --target "${BULLET_LIBS[@]}" >&2
  # Only these three libraries and their headers, laid out as Debian's
  # /usr/include/bullet.
  local inc=$PREFIX/include/bullet l d
  rm -rf "$inc"
  mkdir -p "$inc" "$PREFIX/lib"
  cp "$src/src/btBulletCollisionCommon.h" "$src/src/btBulletDynamicsCommon.h" "$inc/"
  for d in LinearMath BulletCollision BulletDynamics; do
    (cd "$src/src" && find "$d" -name '*.h' -exec cp --parents {} "$inc/" \;)
  done
  for l in "${BULLET_LIBS[@]}"; do
    cp "$(find "$b" -name "lib$l.a" | head -1)" "$PREFIX/lib/lib$l.a"
  done
}

# Debian's native compile options that change behaviour or the API (see
# debian/rules of sqlite3); threads and extension loading are left out on the web.
SQLITE_FLAGS=(
  -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS
  -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
  -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
  -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
  -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
  -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000
  -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0
)

build_sqlite3() {
  local src=$1 b=$BUILD/sqlite3
  rm -rf "$b"
  mkdir -p "$b"
  # The amalgamation is generated natively (the parser depends on the options).
  (cd "$b" && CC=gcc CFLAGS="-O2 ${SQLITE_FLAGS[*]}" "$src/configure" --disable-tcl \
    --disable-readline --disable-load-extension --disable-threadsafe >&2 &&
    make sqlite3.c >&2) || die "could not make the SQLite amalgamation"
  emcc -O2 -DNDEBUG "${SQLITE_FLAGS[@]}" -c "$b/sqlite3.c" -o "$b/sqlite3.o" >&2
  rm -f "$b/libsqlite3.a"
  emar rcs "$b/libsqlite3.a" "$b/sqlite3.o"
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  cp "$b/libsqlite3.a" "$PREFIX/lib/"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$PREFIX/include/"
}

build_headers() {
  local inc=$PREFIX/include d
  mkdir -p "$inc"
  for d in nlohmann glm spdlog fmt stb; do
    [[ -d /usr/include/$d ]] || die "/usr/include/$d is missing"
    rm -rf "${inc:?}/$d"
    cp -rL "/usr/include/$d" "$inc/$d"
  done
  cp -L /usr/include/tiny_gltf.h "$inc/"
}

# A stamp a part: its Debian version(s) and the recipe that built it, so a
# new Debian version or a changed recipe rebuilds just that part.
stamp_of() { # name version
  local extra=""
  [[ $1 == sqlite3 ]] && extra="${SQLITE_FLAGS[*]}"
  [[ $1 == bullet ]] && extra="${BULLET_LIBS[*]}"
  printf '%s %s\n' "$2" "$({
    declare -f "build_$1"
    printf '%s\n' "${CMAKE_COMMON[@]}" "$extra"
    echo "$EMSCRIPTEN_VERSION"
  } | sha256sum | cut -c1-16)"
}

up_to_date() { # name version
  [[ -f $STAMPS/$1 && $(<"$STAMPS/$1") == "$(stamp_of "$1" "$2")" ]]
}

# Builds one part, its output in $BUILD/<name>.log; run in the background.
part() { # name version source-dir-or-empty
  local name=$1 ver=$2 src=${3:-} want log=$BUILD/$1.log t0=$SECONDS
  want=$(stamp_of "$name" "$ver")
  log "building $name${ver:+ }${ver%% *} (log: $log)"
  rm -f "$STAMPS/$name"
  if ! (set -euo pipefail; "build_$name" "$src") >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    log "building $name failed; the whole log is $log"
    return 1
  fi
  mkdir -p "$STAMPS"
  echo "$want" >"$STAMPS/$name"
  log "built $name in $((SECONDS - t0)) s"
}

header_versions() {
  dpkg-query -W -f='${Package}=${Version}\n' "${HEADER_PACKAGES[@]}" | tr '\n' ' '
}

# Writes $1 from stdin only when it changes, so including it does not make
# CMake reconfigure every build.
write_if_changed() {
  local tmp
  tmp=$(mktemp "$1.XXXXXX")
  cat >"$tmp"
  chmod 644 "$tmp"
  if [[ -f $1 ]] && cmp -s "$tmp" "$1"; then rm -f "$tmp"; else mv "$tmp" "$1"; fi
  [[ -r $1 && $(stat -c %a "$1") == 644 ]] || chmod 644 "$1"
}

write_manifest() {
  {
    echo "# poolpark web dependencies, built by scripts/web-deps.sh"
    echo "# prefix: $PREFIX"
    echo "# emscripten (Debian package): $EMSCRIPTEN_VERSION"
    echo "SDL2 (libsdl2 ${VERSIONS[libsdl2]}): lib/libSDL2.a include/SDL2"
    echo "SDL2_mixer (libsdl2-mixer ${VERSIONS[libsdl2-mixer]}, OGG via stb_vorbis, WAV): lib/libSDL2_mixer.a include/SDL2/SDL_mixer.h"
    echo "Bullet (bullet ${VERSIONS[bullet]}, single precision): lib/libBulletDynamics.a lib/libBulletCollision.a lib/libLinearMath.a include/bullet"
    echo "SQLite (sqlite3 ${VERSIONS[sqlite3]}): lib/libsqlite3.a include/sqlite3.h"
    echo "  options: ${SQLITE_FLAGS[*]}"
    local p
    for p in "${HEADER_PACKAGES[@]}"; do
      echo "headers ($p $(dpkg-query -W -f='${Version}' "$p")): $(dpkg-query -L "$p" |
        grep -oE '^/usr/include/[^/]+' | sort -u | sed 's|^/usr/||' | tr '\n' ' ')"
    done
  } | write_if_changed "$PREFIX/poolpark-web-deps.txt"

  mkdir -p "$PREFIX/lib/cmake"
  # shellcheck disable=SC2016 # JS names, not shell variables
  echo '["$autoResumeAudioContext", "$dynCall"]' | write_if_changed "$PREFIX/lib/cmake/PoolparkWebDeps-sdl2-js.json"
  write_if_changed "$PREFIX/lib/cmake/PoolparkWebDeps.cmake" <<'EOF'
# The web build's libraries (written by scripts/web-deps.sh): include() this
# file from an Emscripten build and link the ppweb:: targets.
get_filename_component(_ppweb "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)

if(NOT TARGET ppweb::sdl2)
  add_library(ppweb::sdl2 STATIC IMPORTED)
  set_target_properties(ppweb::sdl2 PROPERTIES
    IMPORTED_LOCATION "${_ppweb}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_ppweb}/include/SDL2"
    # SDL's audio calls $autoResumeAudioContext and $dynCall from EM_ASM,
    # where the linker cannot see them (Emscripten's own SDL2 port adds the
    # same); named in a file, as CMake cannot pass a $ through Ninja and a shell.
    INTERFACE_LINK_OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_ppweb}/lib/cmake/PoolparkWebDeps-sdl2-js.json")

  add_library(ppweb::sdl2_mixer STATIC IMPORTED)
  set_target_properties(ppweb::sdl2_mixer PROPERTIES
    IMPORTED_LOCATION "${_ppweb}/lib/libSDL2_mixer.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_ppweb}/include/SDL2"
    INTERFACE_LINK_LIBRARIES ppweb::sdl2)

  add_library(ppweb::bullet INTERFACE IMPORTED)
  set_target_properties(ppweb::bullet PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_ppweb}/include/bullet"
    INTERFACE_LINK_LIBRARIES
      "${_ppweb}/lib/libBulletDynamics.a;${_ppweb}/lib/libBulletCollision.a;${_ppweb}/lib/libLinearMath.a")

  add_library(ppweb::sqlite3 STATIC IMPORTED)
  set_target_properties(ppweb::sqlite3 PROPERTIES
    IMPORTED_LOCATION "${_ppweb}/lib/libsqlite3.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_ppweb}/include")

  # nlohmann json, glm, spdlog + fmt (header-only), tinygltf, stb.
  add_library(ppweb::headers INTERFACE IMPORTED)
  set_target_properties(ppweb::headers PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_ppweb}/include;${_ppweb}/include/stb"
    INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL=1;FMT_HEADER_ONLY")
endif()
unset(_ppweb)
EOF
}

smoke_test() {
  local b
  b=$(mktemp -d "${TMPDIR:-/tmp}/poolpark-web-smoke.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$b'" EXIT
  log "smoke test: building in $b"
  emcmake cmake -S "$ROOT/tests/web/deps-smoke" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DPPWEB_PREFIX=$PREFIX" >&2 || die "smoke test: configure failed"
  cmake --build "$b" -j"$JOBS" >&2 || die "smoke test: build failed"
  log "smoke test: running under node"
  (cd "$b" && node --no-experimental-fetch deps-smoke.js >&2) || die "smoke test: run failed"
  [[ -f $b/deps-smoke-gl.wasm ]] || die "smoke test: the WebGL 2 program did not link"
  log "smoke test: passed"
}

main() {
  local t0=$SECONDS
  install_packages
  ensure_deb_src
  EMSCRIPTEN_VERSION=$(dpkg-query -W -f='${Version}' emscripten)
  mkdir -p "$SRC" "$BUILD" "$PREFIX"
  declare -gA VERSIONS
  local pkg
  for pkg in "${SOURCES[@]}"; do VERSIONS[$pkg]=$(source_version "$pkg"); done
  CHANGED=0
  # A newer SDL2 means SDL2_mixer is rebuilt against it.
  local sdl_stamp
  sdl_stamp=$(stamp_of sdl2 "${VERSIONS[libsdl2]}" | cut -d' ' -f2)
  local -A parts=(
    [sdl2]="libsdl2 ${VERSIONS[libsdl2]}"
    [sdl2_mixer]="libsdl2-mixer ${VERSIONS[libsdl2-mixer]}+sdl:$sdl_stamp"
    [bullet]="bullet ${VERSIONS[bullet]}"
    [sqlite3]="sqlite3 ${VERSIONS[sqlite3]}"
  )
  local name ver todo=()
  for name in sdl2 sdl2_mixer bullet sqlite3; do
    read -r pkg ver <<<"${parts[$name]}"
    if ! up_to_date "$name" "$ver"; then
      fetch_source "$pkg" "${VERSIONS[$pkg]}"
      todo+=("$name")
    fi
  done
  local headers_ver
  headers_ver=$(header_versions)
  up_to_date headers "$headers_ver" || todo+=(headers)
  ((${#todo[@]})) && CHANGED=1 && setup_fast_toolchain

  # SDL2 then SDL2_mixer; Bullet and SQLite beside them (their configure
  # steps are long chains of small emcc runs that leave the cores idle).
  run_part() {
    local n=$1 p v
    [[ " ${todo[*]} " == *" $n "* ]] || return 0
    if [[ $n == headers ]]; then part headers "$headers_ver"; return; fi
    read -r p v <<<"${parts[$n]}"
    part "$n" "$v" "$SRC/$p-${VERSIONS[$p]}"
  }
  local pids=() failed=0 pid
  (run_part sdl2 && run_part sdl2_mixer) &
  pids+=($!)
  run_part bullet &
  pids+=($!)
  run_part sqlite3 &
  pids+=($!)
  run_part headers || failed=1
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  ((failed == 0)) || die "a dependency failed to build (see above)"
  write_manifest
  if ((CHANGED)); then log "prefix ready in $((SECONDS - t0)) s"; else log "prefix up to date"; fi
  ((CHECK)) && smoke_test
  echo "$PREFIX"
}

main
