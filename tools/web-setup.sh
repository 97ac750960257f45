#!/usr/bin/env bash
# Installs what the web build needs (Debian's emscripten, chromium for the browser
# tests) and builds the C/C++ libraries without a header-only form for
# WebAssembly from Debian's own source packages: Bullet, SQLite (its single-file
# amalgamation) and SDL2. Everything lands in build-web/ and is built once; a
# later run finds the stamps and does nothing.
#
#   tools/web-setup.sh            packages and libraries
#   tools/web-setup.sh --env      prints the environment the build needs (for eval)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
web="$here/build-web"
deps="$web/deps"
prefix="$deps/prefix"

# Debian's emscripten finds the node modules it runs (acorn, for its optimiser)
# only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
if [ "${1:-}" = "--env" ]; then
    echo "export NODE_PATH=$NODE_PATH"
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

# Chromium and python3-websocket serve the browser tests; brotli and gzip the
# compressed copies of the site.
"$here/tools/setup.sh" emscripten nodejs chromium dpkg-dev tcl cmake ninja-build make \
    libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core brotli gzip python3 python3-websocket

mkdir -p "$deps/src" "$prefix/lib" "$prefix/include"

# Source packages, fetched with apt from the same archive the machine already uses:
# the deb-src entries are the machine's own deb entries with their type changed,
# kept in a private apt state so that the system's lists stay as they are.
fetch_sources() {
    local apt="$deps/apt"
    [ -f "$apt/updated" ] && return 0
    rm -rf "$apt"
    mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/cache/archives/partial"
    local n=0
    shopt -s nullglob
    for f in /etc/apt/sources.list.d/*.sources; do
        # deb822 files: each stanza of type deb becomes one of type deb-src.
        sed -E "s/^Types:.*/Types: deb-src/" "$f" > "$apt/parts/$(basename "$f")"
        n=$((n + 1))
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        grep -E '^\s*deb\s' "$f" | sed -E 's/^\s*deb\s/deb-src /' > "$apt/parts/$(basename "$f" .list)-src.list" || true
        n=$((n + 1))
    done
    shopt -u nullglob
    ((n)) || { echo "web: no apt sources to derive source entries from" >&2; exit 1; }
    "${as_root[@]}" apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts" \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Get::List-Cleanup=0 update
    touch "$apt/updated"
}

# Unpacks Debian's source of package $1 under deps/src and prints its folder.
source_of() {
    local pkg="$1" apt="$deps/apt"
    local dir
    dir="$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -1)"
    if [ -z "$dir" ]; then
        fetch_sources >&2
        (cd "$deps/src" && apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts" \
            -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" source "$pkg" >&2)
        dir="$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -1)"
    fi
    [ -n "$dir" ] || { echo "web: no source of $pkg" >&2; exit 1; }
    echo "$dir"
}

jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
    src="$(source_of bullet bullet)"
    echo "web: building Bullet for WebAssembly"
    emcmake cmake -S "$src" -B "$deps/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
        -DCMAKE_CXX_FLAGS="-ffp-contract=off" -DCMAKE_C_FLAGS="-ffp-contract=off" >/dev/null
    cmake --build "$deps/bullet-build" -j"$jobs"
    cmake --install "$deps/bullet-build" >/dev/null
fi

if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
    src="$(source_of sqlite3 sqlite3)"
    echo "web: building SQLite for WebAssembly"
    if [ ! -f "$src/sqlite3.c" ]; then
        (cd "$src" && { [ -f Makefile ] || ./configure >/dev/null; } && make sqlite3.c >/dev/null)
    fi
    # No threads on a page without cross-origin isolation; no extension loading.
    emcc -O2 -ffp-contract=off -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
        -c "$src/sqlite3.c" -o "$deps/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite3.o"
    cp "$src/sqlite3.h" "$prefix/include/"
fi

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
    src="$(source_of libsdl2 libsdl2)"
    echo "web: building SDL2 for WebAssembly (about two minutes)"
    emcmake cmake -S "$src" -B "$deps/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
        -DSDL_THREADS=OFF >/dev/null
    cmake --build "$deps/sdl2-build" -j"$jobs"
    cmake --install "$deps/sdl2-build" >/dev/null
fi
echo "web: libraries ready in $prefix"
