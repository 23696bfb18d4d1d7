#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose only output is a null
# sink, so that Qt Multimedia reports an audio output; stops the server after.
set -euo pipefail
command -v pulseaudio >/dev/null || { echo "with_pulseaudio: pulseaudio is not installed" >&2; exit 1; }

dir=$(mktemp -d /tmp/zrplay-pulse-XXXXXX)
chmod 700 "$dir"
export XDG_RUNTIME_DIR=$dir HOME=$dir PULSE_RUNTIME_PATH=$dir/pulse
cleanup() {
    pulseaudio --kill >/dev/null 2>&1 || true
    # The server writes into its folder while it exits: remove it once the server is gone.
    for _ in $(seq 50); do
        pulseaudio --check >/dev/null 2>&1 || break
        sleep 0.1
    done
    rm -rf "$dir"
}
trap cleanup EXIT

pulseaudio -n --daemonize=yes --exit-idle-time=-1 --log-target=file:"$dir/pulse.log" \
    -L "module-null-sink sink_name=nullsink" -L module-native-protocol-unix >/dev/null 2>&1
# The sink is loaded before the socket opens, so a client that connects sees it.
for _ in $(seq 100); do
    [ -S "$PULSE_RUNTIME_PATH/native" ] && break
    sleep 0.1
done
[ -S "$PULSE_RUNTIME_PATH/native" ] || { echo "with_pulseaudio: the server did not start" >&2; cat "$dir/pulse.log" >&2 || true; exit 1; }
"$@"
