# Shared by scripts/run and scripts/test: package installation and the build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUENDA_BUILD_DIR:-$ROOT/build}"
DIST="$BUILD/dist"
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

configure_and_build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_INSTALL_PREFIX="$DIST"
  fi
  cmake --build "$BUILD" -j "$JOBS"
}

install_dist() {
  cmake --install "$BUILD" >/dev/null
}

# A PulseAudio server with a null sink and a source that records what the sink plays.
start_pulseaudio() {
  command -v pulseaudio >/dev/null || return 0
  if pactl info >/dev/null 2>&1; then return 0; fi
  pulseaudio --daemonize=yes -n --exit-idle-time=-1 \
    --load="module-null-sink sink_name=nul" --load=module-native-protocol-unix \
    --load="module-remap-source master=nul.monitor source_name=virtmic" >/dev/null 2>&1 || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pactl info >/dev/null 2>&1 && break
    sleep 0.3
  done
  pactl set-default-sink nul >/dev/null 2>&1 || true
  pactl set-default-source virtmic >/dev/null 2>&1 || true
}

# A short libFuzzer run of every fuzz target on a copy of its seeds (clang builds only).
run_fuzzers() {
  command -v clang++ >/dev/null || { echo "clang not found: fuzzers not run"; return 0; }
  local fb="$ROOT/build-fuzz" seconds="${QUENDA_FUZZ_SECONDS:-8}" targets t
  if [ ! -f "$fb/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$fb" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DQUENDA_FUZZ=ON -DQUENDA_TESTS=OFF -DQUENDA_BENCH=OFF >/dev/null
  fi
  targets=$(cd "$ROOT/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
  # shellcheck disable=SC2086
  cmake --build "$fb" -j "$JOBS" --target $targets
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
