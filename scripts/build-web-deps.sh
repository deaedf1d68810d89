#!/usr/bin/env bash
# Builds the browser build's C/C++ dependencies from their Debian source packages with
# emscripten, as static libraries, into build/web-deps/ (prefix/ holds include/ and lib/).
# Versions are pinned in web/deps.txt. The sources come through a private apt sources list
# (the system's apt configuration is never touched), and each package is built once: a
# package whose stamp is there is skipped, so a second run works offline.
#   scripts/build-web-deps.sh [DEPS_DIR]      (MF_WEB_JOBS: parallel jobs, default 6)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps=${1:-$root/build/web-deps}
jobs=${MF_WEB_JOBS:-6}
pins=$root/web/deps.txt
prefix=$deps/prefix
mkdir -p "$deps/src" "$deps/build" "$deps/stamps" "$prefix/include" "$prefix/lib"
log=$deps/build.log
say() { echo "web-deps: $*" | tee -a "$log"; }

# emscripten's JavaScript optimizer needs Debian's acorn, which another node on PATH misses.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

packages=()
declare -A pinned
while read -r name version _; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  packages+=("$name")
  pinned[$name]=$version
done <"$pins"

todo=()
for p in "${packages[@]}"; do
  [[ -f "$deps/stamps/$p" ]] || todo+=("$p")
done

# --- sources -------------------------------------------------------------------------------
apt_opts=()
make_sources_list() {
  local apt=$deps/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  # One deb-src line per archive and suite the system's own deb822 sources name.
  local uris="" suites="" components="" signed="" line
  flush() {
    if [[ -n "$uris" && -n "$suites" ]]; then
      local u s opt=""
      [[ -n "$signed" ]] && opt="[signed-by=$signed] "
      for u in $uris; do for s in $suites; do
        echo "deb-src ${opt}$u $s ${components:-main}" >>"$apt/sources.list"
      done; done
    fi
    uris="" suites="" components="" signed=""
  }
  local src=/etc/apt/sources.list.d/debian.sources
  if [[ -f "$src" ]]; then
    while IFS= read -r line || [[ -n "$line" ]]; do
      case "$line" in
        URIs:*) uris=${line#URIs:} ;;
        Suites:*) suites=${line#Suites:} ;;
        Components:*) components=${line#Components:}; components=${components# } ;;
        Signed-By:*) signed=${line#Signed-By:}; signed=${signed// /} ;;
        "") flush ;;
      esac
    done <"$src"
    flush
  fi
  if [[ ! -s "$apt/sources.list" ]]; then
    # Old one-line format: the same lines as deb-src.
    grep -hE '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' >"$apt/sources.list" || true
  fi
  [[ -s "$apt/sources.list" ]] || { echo "web-deps: found no Debian archive in the apt configuration" >&2; exit 1; }
  apt_opts=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=-
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
}

fetch() {
  local p=$1 want=${pinned[$1]} have versions
  if compgen -G "$deps/src/$p/*.dsc" >/dev/null; then return; fi
  versions=$(apt-cache "${apt_opts[@]}" showsrc "$p" | awk '/^Version:/ {print $2}')
  have=$(sort -V <<<"$versions" | tail -1)
  [[ -n "$have" ]] || { echo "web-deps: the archive has no source package $p" >&2; exit 1; }
  local version=$want
  if ! grep -qxF -- "$want" <<<"$versions"; then
    say "WARNING: $p $want is no longer in the archive; building the current $have instead"
    version=$have
  fi
  mkdir -p "$deps/src/$p"
  (cd "$deps/src/$p" && apt-get "${apt_opts[@]}" source --download-only -qq "$p=$version" >>"$log" 2>&1)
  say "fetched $p $version"
}

unpack() {
  local p=$1 dir=$deps/src/$p/tree
  if [[ ! -d "$dir" ]]; then
    (cd "$deps/src/$p" && dpkg-source --no-check -x ./*.dsc tree >>"$log" 2>&1)
  fi
  echo "$dir"
}

if [[ ${#todo[@]} -gt 0 ]]; then
  need_fetch=0
  for p in "${todo[@]}"; do compgen -G "$deps/src/$p/*.dsc" >/dev/null || need_fetch=1; done
  make_sources_list
  if [[ $need_fetch -eq 1 ]]; then
    apt-get "${apt_opts[@]}" update -qq >>"$log" 2>&1
  fi
  for p in "${todo[@]}"; do fetch "$p"; done
fi

# --- builds --------------------------------------------------------------------------------
cm() {  # emcmake cmake for a package: source dir, build dir, extra options
  local src=$1 bld=$2; shift 2
  emcmake cmake "$@" -S "$src" -B "$bld" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >>"$log" 2>&1
}

build_zlib() {
  # Its CMake file wants the Windows resources the Debian tree drops: the sources are few.
  local src bld=$deps/build/zlib f
  local -a objs=()
  src=$(unpack zlib)
  mkdir -p "$bld"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$f.c" -o "$bld/$f.o" >>"$log" 2>&1
    objs+=("$bld/$f.o")
  done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_bullet() {
  local src; src=$(unpack bullet) bld=$deps/build/bullet
  cm "$src" "$bld" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF
  cmake --build "$bld" -j "$jobs" --target LinearMath BulletCollision BulletDynamics >>"$log" 2>&1
  local l
  for l in LinearMath BulletCollision BulletDynamics; do
    cp "$(find "$bld" -name "lib$l.a" | head -1)" "$prefix/lib/"
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

build_recastnavigation() {
  local src; src=$(unpack recastnavigation) bld=$deps/build/recast
  cm "$src" "$bld" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF
  cmake --build "$bld" -j "$jobs" --target Recast Detour DetourCrowd >>"$log" 2>&1
  local l
  for l in Recast Detour DetourCrowd; do
    cp "$(find "$bld" -name "lib$l.a" | head -1)" "$prefix/lib/"
  done
  mkdir -p "$prefix/include/recastnavigation"
  cp "$src"/Recast/Include/*.h "$src"/Detour/Include/*.h "$src"/DetourCrowd/Include/*.h \
    "$prefix/include/recastnavigation/"
}

build_sqlite3() {
  # The source package carries no amalgamation: the host's tools generate it.
  local src; src=$(unpack sqlite3) bld=$deps/build/sqlite3
  mkdir -p "$bld"
  if [[ ! -f "$bld/sqlite3.c" ]]; then
    (cd "$bld" && "$src/configure" --disable-tcl >>"$log" 2>&1 && make -j "$jobs" sqlite3.c >>"$log" 2>&1)
  fi
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$bld/sqlite3.c" -o "$bld/sqlite3.o" >>"$log" 2>&1
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$bld/sqlite3.o"
  cp "$bld/sqlite3.h" "$prefix/include/"
}

build_libsdl2() {
  local src; src=$(unpack libsdl2) bld=$deps/build/sdl2
  # Its configure checks, known for this SDL2 and emscripten, skip minutes of try-compiles;
  # MF_WEB_SDL_CHECKS=0 runs them all (then web/sdl2-checks.cmake can be made anew from the
  # build's CMakeCache.txt).
  local -a checks=()
  [[ "${MF_WEB_SDL_CHECKS:-1}" == 0 ]] || checks=(-C "$root/web/sdl2-checks.cmake")
  cm "$src" "$bld" "${checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
  cmake --build "$bld" -j "$jobs" >>"$log" 2>&1
  cmake --install "$bld" >>"$log" 2>&1
}

build_freetype() {
  local src; src=$(unpack freetype) bld=$deps/build/freetype
  # Its gzip module uses our zlib: its own copy would clash with it at link time.
  cm "$src" "$bld" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$bld" -j "$jobs" >>"$log" 2>&1
  cmake --install "$bld" >>"$log" 2>&1
}

build_libsdl2-ttf() {
  local src; src=$(unpack libsdl2-ttf) bld=$deps/build/sdl2-ttf
  cm "$src" "$bld" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_INSTALL=ON
  cmake --build "$bld" -j "$jobs" >>"$log" 2>&1
  cmake --install "$bld" >>"$log" 2>&1
}

run() {
  local p=$1 t0=$SECONDS rc
  set +e
  (set -e; "build_$p")
  rc=$?
  set -e
  [[ $rc -eq 0 ]] || { say "building $p failed; see $log"; return 1; }
  touch "$deps/stamps/$p"
  say "built $p in $((SECONDS - t0)) s"
}

# SDL2 is the long pole: it starts first, beside the others;
# FreeType waits for zlib, SDL2_ttf for SDL2 and FreeType.
wanted() { [[ " ${todo[*]:-} " == *" $1 "* ]]; }
pids=()
for p in libsdl2 bullet recastnavigation sqlite3; do
  if wanted "$p"; then run "$p" & pids+=($!); fi
done
(if wanted zlib; then run zlib; fi && if wanted freetype; then run freetype; fi) & pids+=($!)
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[[ $status -eq 0 ]] || exit 1
if wanted libsdl2-ttf; then run libsdl2-ttf; fi

# Header-only libraries come from the host's Debian packages: they are the same on every target.
for h in nlohmann glm CLI; do
  [[ -e "$prefix/include/$h" ]] || ln -s "/usr/include/$h" "$prefix/include/$h"
done
[[ ${#todo[@]} -eq 0 ]] || say "done: $prefix"
