# Phases of ./check (sourced by it).
#
#   phase NAME COMMAND [ARGS...]
#
# runs COMMAND (a program or a shell function; it runs under `set -e` in a
# subshell), shows and keeps its output in build-check/NAME.log, times it and
# counts its tests, then goes on; a failing phase prints the summary so far
# and stops ./check with the phase's exit code. Tests are counted from
#   - ctest's "... tests failed out of N" lines, and ctest's "(Skipped)" list;
#   - lines a phase prints itself: "check-tests: N" (N more tests ran) and
#     "check-skipped: NAME: REASON" (one test that did not run).
# `phase_summary` prints the one line that ends ./check.

CHECK_LOG_DIR=${CHECK_LOG_DIR:-build-check}
mkdir -p "$CHECK_LOG_DIR"
CHECK_START=$SECONDS
CHECK_PHASES=()  # "name|seconds|tests|note"
CHECK_SKIPPED=() # names of tests some phase skipped

check_duration() {
  local s=$1
  if ((s >= 60)); then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

phase() {
  local name=$1
  shift
  local log="$CHECK_LOG_DIR/$name.log" start=$SECONDS rc
  echo "== phase $name: $*"
  set +e
  (
    set -e
    "$@"
  ) 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  local secs=$((SECONDS - start)) tests skipped note=""
  tests=$(grep -aoE 'tests failed out of [0-9]+|^check-tests: [0-9]+' "$log" | grep -oE '[0-9]+$' |
    awk '{ s += $1 } END { print s + 0 }' || true)
  mapfile -t skipped < <({
    sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) \(Skipped\)$/\1/p' "$log"
    sed -nE 's/^check-skipped: ([^:]+):.*$/\1/p' "$log"
  } | sort -u)
  if ((${#skipped[@]})); then
    note="${#skipped[@]} skipped: ${skipped[*]}"
    CHECK_SKIPPED+=("${skipped[@]}")
  fi
  if grep -aq '^check-note: ' "$log"; then
    note="${note:+$note; }$(sed -n 's/^check-note: //p' "$log" | paste -sd ';' | sed 's/;/; /g')"
  fi
  CHECK_PHASES+=("$name|$secs|$tests|$note")
  if ((rc != 0)); then
    CHECK_PHASES[-1]="$name|$secs|$tests|FAILED (exit $rc, log $log)${note:+; $note}"
    phase_summary
    exit "$rc"
  fi
}

phase_summary() {
  local parts=() entry name secs tests note text failed=""
  for entry in "${CHECK_PHASES[@]}"; do
    IFS='|' read -r name secs tests note <<<"$entry"
    text="$name $(check_duration "$secs")"
    ((tests == 1)) && text="$name 1 test $(check_duration "$secs")"
    ((tests > 1)) && text="$name $tests tests $(check_duration "$secs")"
    [ -n "$note" ] && text="$text ($note)"
    [[ $note == FAILED* ]] && failed=1
    parts+=("$text")
  done
  local joined
  joined=$(printf '%s | ' "${parts[@]}")
  local verdict=passed
  [ -n "$failed" ] && verdict=FAILED
  echo "check $verdict in $(check_duration $((SECONDS - CHECK_START))): ${joined% | }"
}

# Configures and builds one preset; extra arguments go to `cmake --build`.
cmake_build() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "${jobs:-$(nproc)}" "$@"
}

# Runs the tests some phase skipped again, from each test preset named, as the
# unprivileged user BURROW_CHECK_USER (CI creates one): a test that skips
# itself as root (folder permissions) runs for real there. Without that user,
# or not as root, each says why it did not run.
run_skipped_unprivileged() {
  ((${#CHECK_SKIPPED[@]})) || return 0
  local names
  names=$(printf '%s\n' "${CHECK_SKIPPED[@]}" | sort -u)
  local user=${BURROW_CHECK_USER:-} runner=()
  if [ "$(id -u)" -eq 0 ] && [ -n "$user" ] && id -u "$user" >/dev/null 2>&1; then
    runner=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --init-groups)
  fi
  local preset ran=0 failed=0
  for preset in "$@"; do
    local tmp listing
    listing=$(ctest --preset "$preset" --show-only=json-v1)
    tmp=$(mktemp -d)
    chmod 755 "$tmp"
    ((${#runner[@]})) && chown "$user" "$tmp"
    # name, then the environment of the preset, then the command
    while IFS=$'\x1f' read -r name envs cmd; do
      local out rc=0
      read -ra argv <<<"$cmd"
      cp "${argv[0]}" "$tmp/"
      argv[0]="$tmp/$(basename "${argv[0]}")"
      read -ra envv <<<"$envs"
      out=$(cd "$tmp" && env "${envv[@]}" HOME="$tmp" TMPDIR="$tmp" "${runner[@]}" "${argv[@]}" 2>&1) || rc=$?
      if ((rc != 0)); then
        echo "$out"
        echo "$preset $name: FAILED${runner:+ as $user}"
        failed=$((failed + 1))
      elif grep -q '^\[  SKIPPED \]' <<<"$out"; then
        local why
        why=$(grep -A1 ': Skipped$' <<<"$out" | tail -n1)
        local hint=""
        [ "$(id -u)" -eq 0 ] && ((${#runner[@]} == 0)) && hint="; as root, and no BURROW_CHECK_USER to run it as"
        echo "check-note: $preset $name skipped (${why:-no reason given}$hint)"
      else
        echo "check-tests: 1"
        echo "check-note: $preset $name ran as ${user:-$(id -un)}"
        ran=$((ran + 1))
      fi
    done < <(python3 -c '
import json, os, sys
names = set(sys.argv[1].split())
preset = sys.argv[2]
doc = json.load(open("CMakePresets.json"))
env = next((p.get("environment", {}) for p in doc.get("testPresets", []) if p["name"] == preset), {})
envs = " ".join(f"{k}={v}".replace("${sourceDir}", os.getcwd()) for k, v in env.items())
for t in json.load(sys.stdin)["tests"]:
    if t["name"] in names:
        print(t["name"], envs, " ".join(t["command"]), sep="\x1f")
' "$names" "$preset" <<<"$listing")
    rm -rf "$tmp"
  done
  ((failed == 0))
}
