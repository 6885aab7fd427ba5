#!/usr/bin/env bash
# The busiest month's service-information report in the real program, as a user meets it:
# logs in, opens «گزارش» › «اطلاعات خدمات», types 00/07/01 to 00/07/30, keeps the report the
# window opens with («گزارش کامل بدون نرخ خصوصي», rep_mahane2.rpt) or picks «گزارش کامل با نرخ
# خصوصي» (rep_mahane.rpt), presses «تاييد و گزارش» and answers «خير» to the insurer question;
# then presses the preview's «ذخيره به صورت PDF», types the file's path and Enter.
# Prints one line: the seconds from «خير» until the preview is shown, until its thread is idle
# (usable) and until all its threads are idle, from Enter until the PDF is complete (%%EOF) and
# the program idle, the CPU seconds of all threads for each step, and each step's highest memory
# above its start (VmHWM reset before it). Windows are looked for every 20 ms.
#
#   bench/real_report_preview.sh <clinic executable> <data folder> <pdf file> [taskset cpus] [default|private_rate]
#
# The data folder holds a copy of the bench clinic (build/bench/bench_report makes one in
# /tmp/clinic-bench/report; copy it with sqlite3 .backup) whose account is admin/admin.
# Needs a display without a window manager (Xvfb :N -screen 0 1280x1024x24; DISPLAY set):
# the clicks are at the places the windows take there.
set -euo pipefail
exe=$1 data=$2 pdf=$3 cpus=${4:-} report=${5:-default}
case $report in
  default) title=rep_mahane2 ;;       # the preview is named after its template
  private_rate) title=rep_mahane ;;
  *) echo "report: default or private_rate" >&2; exit 2 ;;
esac
rm -f "$pdf"
if [ -n "$cpus" ]; then taskset -c "$cpus" "$exe" --data "$data" >/dev/null 2>&1 &
else "$exe" --data "$data" >/dev/null 2>&1 & fi
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT

now() { date +%s.%N; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
mainTicks() { awk '{print $14 + $15}' "/proc/$pid/task/$pid/stat"; }
kb() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$pid/status"; }
# The first shown window whose name matches, looked for every 20 ms (xdotool's --sync looks every 0.5 s).
win() {
  local id
  until id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; do sleep 0.02; done
  echo "$id"
}
# Waits until the given CPU figure stays still for 0.4 s; prints when it last moved.
settle() {
  local last; last=$($1); local moved; moved=$(now); local still=0
  while [ $still -lt 8 ]; do
    sleep 0.05
    local t; t=$($1)
    if [ "$t" != "$last" ]; then last=$t; moved=$(now); still=0; else still=$((still + 1)); fi
  done
  echo "$moved"
}
elapsed() { echo "$2 - $1" | bc; }

login=$(win 'زرويان')
xdotool windowfocus --sync "$login"
xdotool type admin; xdotool key Tab; xdotool type admin
xdotool mousemove 380 180 click 1                      # «ورود به سيستم»
main=$(win 'نسخه')
sleep 1.5
# The start window shows on a first start only.
start=$(xdotool search --onlyvisible --name '^نرم افزار جامع بيمه زرويان - ولمير$' | head -1 || true)
if [ -n "$start" ]; then
  xdotool mousemove --window "$start" 170 105 click 1  # «اجراي برنامه اصلي»
  sleep 1
fi
xdotool windowfocus --sync "$main"
xdotool mousemove 439 14 click 1                       # menu «گزارش»
sleep 0.5
xdotool mousemove 399 67 click 1                       # «اطلاعات خدمات»
sleep 1.5
xdotool mousemove 316 173 click 1; xdotool key Home; xdotool type --delay 20 000701
xdotool mousemove 110 173 click 1; xdotool key Home; xdotool type --delay 20 000730
if [ "$report" = private_rate ]; then xdotool mousemove 439 301 click 1; fi   # «گزارش کامل با  نرخ خصوصي»
xdotool mousemove 235 453 click 1                      # «تاييد و گزارش»
ask=$(win '^clinic$')
sleep 0.5
settle ticks >/dev/null

# The preview: from «خير» until it is shown and the program's thread is idle.
echo 5 > "/proc/$pid/clear_refs"
rss0=$(kb VmRSS); c0=$(ticks); t0=$(now)
xdotool mousemove --window "$ask" 45 76 click 1        # «خير»
preview=$(win "^$title\$")
tShown=$(now)
tMain=$(settle mainTicks)
tAll=$(settle ticks)
c1=$(ticks); hwm1=$(kb VmHWM)
[ "$(echo "$tMain < $tShown" | bc)" = 1 ] && tMain=$tShown

# The PDF: from Enter in the file picker until the file is complete and the program idle.
xdotool mousemove --window "$preview" 317 16 click 1   # «ذخيره به صورت PDF»
picker=$(win '^ذخيره به صورت PDF$')
xdotool windowfocus --sync "$picker"
xdotool type --delay 5 "$pdf"
sleep 0.3
settle ticks >/dev/null
echo 5 > "/proc/$pid/clear_refs"
rss2=$(kb VmRSS); c2=$(ticks); t2=$(now)
xdotool key Return
# (Not a pipe into grep -q: under pipefail, tail killed by its early exit would read as no match.)
until [[ $(tail -c 8 "$pdf" 2>/dev/null) == *EOF* ]]; do sleep 0.02; done
tPdf=$(now)
settle ticks >/dev/null
c3=$(ticks); hwm3=$(kb VmHWM)
hz=$(getconf CLK_TCK)
pages=$(grep -aoE '/Type */Page([^s]|$)' "$pdf" | wc -l)
printf 'report %s shown %.2f usable %.2f idle %.2f preview_cpu %.2f preview_peak_mb %.1f pdf %.2f pdf_cpu %.2f pdf_peak_mb %.1f pages %s\n' \
  "$report" "$(elapsed "$t0" "$tShown")" "$(elapsed "$t0" "$tMain")" "$(elapsed "$t0" "$tAll")" "$(echo "($c1 - $c0) / $hz" | bc -l)" \
  "$(echo "($hwm1 - $rss0) / 1024" | bc -l)" "$(elapsed "$t2" "$tPdf")" "$(echo "($c3 - $c2) / $hz" | bc -l)" \
  "$(echo "($hwm3 - $rss2) / 1024" | bc -l)" "$pages"
