#!/usr/bin/env bash
# The export jobs from the real program's window on a zrcam card: two groups
# ticked and exported as AVI files (SAVE) and as KML (the KML button) into a
# folder chosen in the folder dialog by keys; ffprobe reads the AVI files with
# their frame counts, an XML parser the KML files, and the progress reaches its
# end. A second job pressed while a long export runs starts nothing; an export
# into a folder that cannot be written says so. The card is the same byte for
# byte at the end: exports only read it.
#   jobs_export.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"
source "$here/lib_jobs.sh"

# Groups: the first three of lib_jobs.sh, 004 a long trip of small pictures for
# a long export.
make_jobs_card \
  --record 5,group=4,seconds=300,size=64x48,quality=31,time=2026-06-12T12:00:00 \
  --record 6,group=4,seconds=300,size=64x48,quality=31,time=2026-06-12T12:05:00 \
  --record 7,group=4,seconds=300,size=64x48,quality=31,time=2026-06-12T12:10:00
out=$work/out
mkdir -p "$out"

start_on_jobs_card 7
card_copy start

# ---- SAVE: groups 001 and 003 as AVI files ----------------------------------
tick_row 0
tick_row 2
shot jobs-export-ticked
press save
choose_folder "$out"
wait_trace 'RunJob - export started on 2 records' 1 || fail "the export did not start"
wait_trace 'OnJobDone - export' 1 || fail "the export did not end"
grep -qF 'OnJobProgress - 100%' "$work/stderr" || fail "the export's progress did not reach the end"
frames() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}
for expect in G2026-06-12-08-30-00-0.avi:40 G2026-06-12-10-00-00-0.avi:20; do
  file=$out/${expect%:*}
  [ -f "$file" ] || fail "no $file: $(ls "$out")"
  n=$(frames "$file") || fail "ffprobe cannot read $file"
  [ "$n" = "${expect#*:}" ] || fail "$file holds $n frames, not ${expect#*:}"
  [ "$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_type -of csv=p=0 "$file")" = audio ] ||
    fail "$file has no sound"
done
[ "$(ls "$out" | wc -l)" = 2 ] || fail "the export wrote more than the two groups: $(ls "$out")"

# ---- KML: the same two groups -----------------------------------------------
tick_row 0
tick_row 2
press kml
choose_folder "$out"
wait_trace 'RunJob - KML started on 2 records' 1 || fail "the KML job did not start"
wait_trace 'OnJobDone - KML' 1 || fail "the KML job did not end"
[ "$(trace_count 'OnJobProgress - 100%')" -ge 2 ] || fail "the KML job's progress did not reach the end"
# One GPS record a second: four points for the first trip, two for the other.
python3 - "$out/G2026-06-12-08-30-00.kml" 4 "$out/G2026-06-12-10-00-00.kml" 2 <<'EOF' || fail "the KML files"
import sys
import xml.etree.ElementTree as ET
ns = {"k": "http://www.opengis.net/kml/2.2"}
args = sys.argv[1:]
for path, points in zip(args[::2], args[1::2]):
    root = ET.parse(path).getroot()
    assert root.tag == "{http://www.opengis.net/kml/2.2}kml", root.tag
    marks = root.findall("./k:Document/k:Folder/k:Placemark", ns)
    assert len(marks) == 1, f"{path}: {len(marks)} placemarks"
    lines = [l.split(",") for l in marks[0].find("k:LineString/k:coordinates", ns).text.split()]
    assert len(lines) == int(points), f"{path}: {len(lines)} points"
    lon, lat, alt = map(float, lines[0])
    assert abs(lon - 13.3777) < 1e-3 and abs(lat - 52.5163) < 1e-3, f"{path}: starts at {lon},{lat}"
EOF

# ---- a second job while a long export runs ----------------------------------
# SAVE, KML and delete pressed in one go as soon as the export runs, then the
# window shot while it still runs.
geometry
presses=()
for b in save kml delete; do presses+=(mousemove "$((X + $(button_x $b)))" "$((Y + HEIGHT - 20))" click 1); done
tick_row 3
press save
choose_folder "$out"
wait_trace 'RunJob - export started on 1 records' 1 || fail "the long export did not start"
xdotool "${presses[@]}"
pressed=$(date +%s%N)
shot jobs-export-busy
wait_trace 'OnJobDone - export' 2 600 || fail "the long export did not end"
still=$((($(date +%s%N) - pressed) / 1000000))
echo "the long export went on $still ms after the presses"
[ "$still" -ge 300 ] || fail "the long export ended $still ms after the presses: too soon to tell"
! xdotool search --onlyvisible --name '^(Select the backup folder|zrplay|Warning)$' > /dev/null ||
  fail "a second job asked something"
[ "$(trace_count 'RunJob - ')" = 3 ] || fail "a second job started: $(grep -F 'RunJob - ' "$work/stderr")"
[ "$(trace_count 'OnJobProgress - 100%')" -ge 3 ] || fail "the long export's progress did not reach the end"
ls "$out"/G2026-06-12-12-00-00-*.avi > /dev/null || fail "the long export wrote nothing"

# ---- a folder that cannot be written ----------------------------------------
ro=$work/read-only
mkdir -p "$ro"
if [ "$(id -u)" = 0 ]; then
  # Root writes through file modes: a read-only file system it is.
  mount -t tmpfs -o ro,size=1m tmpfs "$ro" || fail "cannot mount a read-only tmpfs"
  trap 'umount "$ro" 2>/dev/null || true; cleanup' EXIT
else
  chmod 555 "$ro"
fi
tick_row 2
press save
choose_folder "$ro"
close_notice jobs-export-unwritable
grep -qF 'OnSourceError - -9' "$work/stderr" || fail "the failed export was not reported"
[ -z "$(ls -A "$ro")" ] || fail "something landed in the read-only folder"
sleep 0.5
shot jobs-export-after-failure
[ "$(trace_count 'RunJob - ')" = 4 ] || fail "the failed export did not start as one job"
if [ "$(id -u)" = 0 ]; then umount "$ro"; fi

card_compare start
finish_program
stop_x
echo "PASS: screenshots in $shots"
