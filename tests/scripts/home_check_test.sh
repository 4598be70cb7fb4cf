#!/usr/bin/env bash
# The home check fails when a test writes where the game writes on a
# player's machine, and passes while other work on the machine writes in
# the home folder and /tmp beside the run. Every root it looks at is a
# folder of this test's own: the real home and /tmp are never touched.
# Usage: home_check_test.sh <home-check.sh>
set -euo pipefail
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# The roots: the player's home (settings by default under .config, cache
# under .cache), a data folder set by XDG_DATA_HOME, the runtime folder,
# /tmp, and the run's own folder.
export H=$root/home D=$root/data U=$root/runtime T=$root/tmp R=$root/run
settings="$H/.config/VARNOK/Zovad Uda Vodiz/registry.txt"
profiles="$D/VARNOK/Zovad Uda Vodiz/profdatavx.bin"
me=$(id -u)
export settings profiles me

# Each row: what is there before the snapshot | what is written between the
# snapshot and the check | pass or fail | a line the check must say.
cases=(
  "|mkdir -p \"\${settings%/*}\" && echo x >\"\$settings\"|fail|left behind: $settings"
  "mkdir -p \"\${settings%/*}\" && echo x >\"\$settings\" && touch -d 2020-01-01 \"\$settings\"|echo y >\"\$settings\"|fail|changed: $settings"
  "mkdir -p \"\${profiles%/*}\" && echo x >\"\$profiles\"|rm \"\$profiles\"|fail|removed: $profiles"
  "|mkdir -p \"\$D/TestCo/Test\"|fail|left behind: $D/TestCo"
  "|mkdir \"\$T/plix-\$me\" && touch \"\$T/plix-\$me/plix-Zovad.lock\"|fail|left behind: $T/plix-$me/plix-Zovad.lock"
  "mkdir \"\$T/plix-\$me\"|touch \"\$T/plix-\$me/plix-Zovad.lock\"|fail|left behind: $T/plix-$me/plix-Zovad.lock"
  "|touch \"\$U/plix-Zovad.sock\"|fail|left behind: $U/plix-Zovad.sock"
  "|mkdir -p \"\$R/config/VARNOK\"|fail|written into the run's own folders: $R/config/VARNOK"
  "|touch \"\$R/runtime/plix-Zovad.lock\"|fail|written into the run's own folders: $R/runtime/plix-Zovad.lock"
  "|touch \"\$T/ccAbc123.s\" && mkdir -p \"\$H/.cache/ccache/0\" \"\$T/plix-tests-other/config/VARNOK\" \"\$T/sometool\" \"\$T/xvfb-run.x\" && echo x >\"\$H/.cache/ccache/0/x\" && touch \"\$H/.profile\" \"\$U/other.sock\"|pass|nothing changed"
  "|mkdir -p \"\$R/tmp/plix-tests-abc123/config/VARNOK\"|pass|removed with the run's folder: $R/tmp/plix-tests-abc123"
  "mkdir -p \"\${settings%/*}\" \"\$T/plix-\$me\" && echo x >\"\$settings\"||pass|nothing changed"
  "mkdir -p \"\$R/tmp/stale\"|[ ! -e \"\$R/tmp/stale\" ]|pass|nothing changed"
)
wrong=0
for row in "${cases[@]}"; do
  IFS='|' read -r before during want line <<<"$row"
  rm -rf "${root:?}"/*
  mkdir -p "$H" "$D" "$U" "$T"
  status=0
  out=$(
    export HOME=$H XDG_DATA_HOME=$D XDG_RUNTIME_DIR=$U PLIX_CHECK_TMP=$T
    unset XDG_CONFIG_HOME XDG_CACHE_HOME
    eval "$before"
    bash "$check" snapshot "$R"
    eval "$during" || { echo "the case's own step failed: $during"; exit 3; }
    bash "$check" check "$R"
  ) || status=$?
  got=pass
  [ "$status" -eq 0 ] || got=fail
  if [ "$got" != "$want" ] || ! grep -qF -- "$line" <<<"$out" || [ -e "$R" ]; then
    printf 'FAIL between "%s" and "%s": %s (want %s, and the line "%s"); the run folder %s:\n%s\n' \
      "$before" "$during" "$got" "$want" "$line" "$([ -e "$R" ] && echo remains || echo is gone)" "$out"
    wrong=$((wrong + 1))
  fi
done
[ "$wrong" -eq 0 ] || exit 1
echo "the home check tells the tests' writes from other work's"
