#!/usr/bin/env bash
# The sound subsystem stays above the media layer: mci/ includes neither SDL nor the
# platform layer, and media/ (the media command strings) does not include the platform layer.
set -u
root=$1
status=0
check() {
  local dir=$1 pattern=$2
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$root/$dir")
  if [ -n "$hits" ]; then
    echo "$dir/ must not include $pattern:"
    echo "$hits"
    status=1
  fi
}
check mci 'SDL|platform/'
check media 'platform/'
exit $status
