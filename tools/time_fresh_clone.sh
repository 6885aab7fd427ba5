#!/usr/bin/env bash
# Times `./test` of a fresh clone as a newcomer meets it, for README's figures. Each way clones
# the repository anew into one folder (the same path each time: the compiler cache keys on it)
# and runs `./test` there, with a compiler cache of its own:
#   quiet-cold, busy-cold   an empty cache (what a first build meets)
#   quiet-none, busy-none   no cache at all (CCACHE_DISABLE=1)
#   quiet-warm, busy-warm   the cache the last cold way filled (a second clone)
# "busy": ./test on cores 0-2 (`taskset -c 0-2`) beside three endless loops pinned there.
# Prints each way's build and test times (the tests' from ctest's own total) and how it ended.
# Usage: tools/time_fresh_clone.sh [ways...]   (default: quiet-cold quiet-warm busy-cold busy-warm)
# Environment: REPO and REV (default: this clone and its HEAD), WORK (default: a new folder
# under /tmp, removed at the end), WRAP (a command ./test runs under), TEST_ARGS (ctest's
# arguments, e.g. "-R report_pages" to try the script on a few tests).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
REPO=${REPO:-$here}
REV=${REV:-$(git -C "$here" rev-parse HEAD)}
ways=("$@")
((${#ways[@]})) || ways=(quiet-cold quiet-warm busy-cold busy-warm)
for w in "${ways[@]}"; do
  [[ $w =~ ^(quiet|busy)-(cold|none|warm)$ ]] || { echo "unknown way: $w" >&2; exit 2; }
done
keep=${WORK:+yes}
if [ -n "${WORK:-}" ]; then mkdir -p "$WORK"; else WORK=$(mktemp -d /tmp/fresh-clone.XXXXXX); fi
loops=()
stop_loops() {
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done
  loops=()
}
trap 'stop_loops; [ -n "$keep" ] || rm -rf "$WORK"' EXIT
mmss() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

clone=$WORK/clinic
CCACHE_DIR=$WORK/ccache
export CCACHE_DIR
read -r -a test_args <<<"${TEST_ARGS:-}"
read -r -a wrap <<<"${WRAP:-}"
echo "Fresh clones of $REPO at $REV in $clone; $(nproc) cores; $(uptime)"
for w in "${ways[@]}"; do
  load=${w%-*} cache=${w#*-}
  rm -rf "$clone"
  git clone --quiet --no-hardlinks "$REPO" "$clone"
  git -C "$clone" checkout --quiet "$REV"
  # Set after WRAP, which may set a cache of its own (buildslot does).
  env=(env CCACHE_DIR="$CCACHE_DIR")
  case $cache in
    cold) rm -rf "$CCACHE_DIR" ;;
    none) env+=(CCACHE_DISABLE=1) ;;
    warm) [ -d "$CCACHE_DIR" ] || echo "$w: no cache yet (run a cold way first): the build fills it" ;;
  esac
  prefix=()
  if [ "$load" = busy ]; then
    for c in 0 1 2; do
      taskset -c "$c" bash -c 'while :; do :; done' &
      loops+=($!)
    done
    prefix=(taskset -c 0-2)
  fi
  command -v ccache >/dev/null && ccache --zero-stats >/dev/null
  log=$WORK/$w.log
  start=$(date +%s)
  rc=0
  (cd "$clone" && "${wrap[@]}" "${env[@]}" "${prefix[@]}" ./test "${test_args[@]}") >"$log" 2>&1 || rc=$?
  end=$(date +%s)
  stop_loops
  tests=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec.*/\1/p' "$log" | tail -1)
  tests=${tests%.*}
  tests=${tests:-0}
  total=$((end - start))
  hits=""
  if command -v ccache >/dev/null && [ "$cache" != none ]; then
    hits=", cache: $(ccache --print-stats 2>/dev/null | awk -F'\t' '$1=="direct_cache_hit"||$1=="preprocessed_cache_hit"{h+=$2} $1=="cache_miss"{m=$2} END{printf "%d hits, %d misses", h, m}')"
  fi
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1 || true)
  echo "$w: $(mmss "$total") in all, $(mmss $((total - tests))) the build, $(mmss "$tests") the tests" \
       "(exit $rc; ${summary:-no ctest summary, see below}$hits); load after: $(uptime | sed 's/.*load average: //')"
  [ "$rc" -eq 0 ] || tail -30 "$log"
done
