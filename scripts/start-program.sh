#!/usr/bin/env bash
# Starts the installed program from its folder. When section "cp" of its settings
# file names no port, or names one that does not exist, the device simulator is
# started first and the settings file is pointed at the simulator's port.
set -euo pipefail
dir=$(cd "$1" && pwd)
ini="$dir/krv-b7.ini"

configured_port() {
  [ -f "$ini" ] || return 0
  awk 'BEGIN{IGNORECASE=1} /^\[/{s=tolower($0)=="[cp]"; next} s && tolower($0) ~ /^[ \t]*port[ \t]*=/ {sub(/^[^=]*=[ \t]*/,""); sub(/[ \t\r]*$/,""); print; exit}' "$ini" | tr -d '\r'
}

port_exists() {
  local p=$1
  case "$p" in
    "") return 1 ;;
    [Cc][Oo][Mm][0-9]*) p="/dev/ttyS$(( ${p:3} - 1 ))" ;;
    /*) ;;
    *) p="/dev/$p" ;;
  esac
  [ -e "$p" ]
}

set_port() {
  local port=$1 tmp
  tmp=$(mktemp "$dir/.krv-b7.ini.XXXXXX")
  if [ -f "$ini" ]; then
    awk -v port="$port" 'BEGIN{done=0}
      /^\[/{ if (s && !done) {print "Port=" port "\r"; done=1} s=(tolower($0) ~ /^\[cp\]/) }
      s && tolower($0) ~ /^[ \t]*port[ \t]*=/ { if (!done) {print "Port=" port "\r"; done=1}; next }
      {print}
      END{ if (s && !done) {print "Port=" port "\r"; done=1} if (!done) {print "[cp]\r"; print "Port=" port "\r"} }' "$ini" >"$tmp"
  else
    printf '[cp]\r\nPort=%s\r\n' "$port" >"$tmp"
  fi
  mv "$tmp" "$ini"
}

port=$(configured_port)
sim_pid=
if ! port_exists "$port" && [ -x "$dir/krv-b7-sim" ]; then
  link="$dir/simulator-port"
  log="$dir/simulator.log"
  # The simulator logs every exchange to its log; with --window it also shows buttons
  # for laying keys and blanks on the simulated device.
  "$dir/krv-b7-sim" --window --link "$link" >"$log" 2>&1 </dev/null &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  set_port "$link"
  echo "No device configured: started the device simulator on $link (log: $log)."
  trap 'kill $sim_pid 2>/dev/null || true' EXIT
fi
"$dir/krv-b7"
