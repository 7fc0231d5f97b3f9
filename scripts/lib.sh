# Shared by scripts/run, scripts/test and scripts/bench: package installation and the builds.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The tests' tree: unoptimized, so a failure can be followed in the debugger.
BUILD="${QUENDA_BUILD_DIR:-$ROOT/build}"
# The optimized tree of the program the run command installs and of the benchmarks.
RELEASE_BUILD="${QUENDA_RELEASE_BUILD_DIR:-$ROOT/build-release}"
JOBS="${QUENDA_JOBS:-$(nproc)}"

# Installs every package of scripts/packages.txt that is not installed yet.
ensure_packages() {
  local wanted missing=()
  wanted=$(grep -v '^\s*#' "$ROOT/scripts/packages.txt" | awk 'NF {print $1}')
  for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_tree <tree> <build type> [cmake options]: configures a tree once; later builds only
# build what changed (ccache shares compiled objects between trees and work trees).
configure_tree() {
  local tree=$1 type=$2
  shift 2
  [ -f "$tree/build.ninja" ] && return 0
  cmake -S "$ROOT" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_INSTALL_PREFIX="$tree/dist" "$@"
}

# The tests' tree (Debug, -O0) with everything in it: program, demo edition, tests, benchmarks.
configure_and_build() {
  configure_tree "$BUILD" Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
  cmake --build "$BUILD" -j "$JOBS"
}

# The optimized tree (RelWithDebInfo): program, demo edition and benchmarks, no tests.
build_release() {
  configure_tree "$RELEASE_BUILD" RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DQUENDA_TESTS=OFF
  cmake --build "$RELEASE_BUILD" -j "$JOBS"
}

# install_dist <tree>: the program and the demo edition into <tree>/dist, the folder they run from.
install_dist() {
  cmake --install "$1" >/dev/null
}

# A PulseAudio server with a null sink and a source that records what the sink plays.
start_pulseaudio() {
  command -v pulseaudio >/dev/null || return 0
  if pactl info >/dev/null 2>&1; then export_pulse_address; return 0; fi
  pulseaudio --daemonize=yes -n --exit-idle-time=-1 \
    --load="module-null-sink sink_name=nul" --load=module-native-protocol-unix \
    --load="module-remap-source master=nul.monitor source_name=virtmic" >/dev/null 2>&1 || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pactl info >/dev/null 2>&1 && break
    sleep 0.3
  done
  pactl set-default-sink nul >/dev/null 2>&1 || true
  pactl set-default-source virtmic >/dev/null 2>&1 || true
  export_pulse_address
}

# Tests that run the program with an empty home find the server by its address and cookie, which a
# client otherwise looks up under the home folder.
export_pulse_address() {
  local server
  server=$(pactl info 2>/dev/null | sed -n 's/^Server String: //p')
  [ -n "$server" ] || return 0
  case "$server" in /*) server="unix:$server" ;; esac
  export PULSE_SERVER="$server"
  local cookie="${XDG_CONFIG_HOME:-$HOME/.config}/pulse/cookie"
  [ -f "$cookie" ] && export PULSE_COOKIE="$cookie"
  return 0
}

# A short libFuzzer run of every fuzz target on a copy of its seeds (clang builds only).
run_fuzzers() {
  command -v clang++ >/dev/null || { echo "clang not found: fuzzers not run"; return 0; }
  local fb="$ROOT/build-fuzz" seconds="${QUENDA_FUZZ_SECONDS:-8}" targets t
  # The README's fuzzing recipe, line for line (tests/readme-recipes.sh holds them to it): the whole
  # tree, every library and program, built by clang, so the recipe cannot break unseen.
  (
    cd "$ROOT"
    export CMAKE_BUILD_PARALLEL_LEVEL="$JOBS"
    # A tree someone configured by hand keeps its generator.
    [ -f build-fuzz/CMakeCache.txt ] || export CMAKE_GENERATOR=Ninja
    CC=clang CXX=clang++ cmake -B build-fuzz -DQUENDA_FUZZ=ON -DQUENDA_TESTS=OFF
    cmake --build build-fuzz
  )
  targets=$(cd "$ROOT/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
  for t in $targets; do
    local seeds="$ROOT/fuzz/corpus/${t#fuzz_}" work
    work=$(mktemp -d)
    [ -d "$seeds" ] && cp -r "$seeds/." "$work/"
    echo "fuzzing $t for ${seconds}s"
    QT_QPA_PLATFORM=offscreen "$fb/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=4096 \
      -print_final_stats=0 "$work" >"$work.log" 2>&1 || { tail -40 "$work.log"; rm -rf "$work"; return 1; }
    rm -rf "$work" "$work.log"
  done
}
