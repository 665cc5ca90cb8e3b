#!/usr/bin/env bash
# Builds the workspace fuzzer (clang, libFuzzer, ASan and UBSan) with CMake and runs it for a
# while on a seed corpus of valid workspace files. Usage: tests/fuzz/workspace-fuzz.sh [SECONDS]
# Extra arguments go to the fuzzer (e.g. a crash file to run once instead of fuzzing).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
shift || true
out=$root/build-wsfuzz
cmake -S "$root/tests/fuzz" -B "$out" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$out" -j 2 --target workspace_fuzzer >/dev/null

seeds=$out/seeds
mkdir -p "$out/corpus" "$seeds"
printf '%s\n' '<?xml version="1.0" encoding="UTF - 8"?>' \
  '<Documents><Document File="a.csv"><Graphs><Graph Name="G"><Axes/><Plots><Plot/></Plots>' \
  '</Graph></Graphs></Document></Documents>' > "$seeds/minimal.gph"
cat > "$seeds/full.gph" <<'GPH'
<?xml version="1.0" encoding="UTF - 8"?>
<Documents>
	<Document File="./data/R&amp;D &quot;1&quot; &lt;a>.csv" Separator="	" DataTimeFormat="%Y-%m-%d %H:%M">
		<Graphs>
			<Graph Name="Temp &amp; &lt;Press>" Type="0">
				<Axes>
					<Axis Name="Time" Format="hh:nn" Log="0" Min="150.000000" Max="200.000000" Auto="0" Right="0"/>
					<Axis Name="YAxis-1" Format="" Log="1" Min="0.001000" Max="1000000.000000" Auto="0" Right="0"/>
					<Axis Name="Volts" Format="" Log="0" Min="-20.000000" Max="-10.000000" Auto="0" Right="1"/>
				</Axes>
				<Plots>
					<Plot Name="T&lt;1>" Width="3" Color="0xFFFFFFFF" YAxis="YAxis-1" Data="1" XData="-1" Point="0" PointColor="0x0000FF" nBin="2048" Start="0" End="-5" BinWidth="0.010000" Offset="0.000000" FillColor="0x00FF00" LineBaseColor="0x404040"/>
					<Plot Name="Volts" Width="1" Color="0x123456" YAxis="Volts" Data="2" XData="0" Point="10" PointColor="0xABCDEF" nBin="2048" Start="100" End="2000" BinWidth="0.010000" Offset="0.000000" FillColor="0x00FF00" LineBaseColor="0x404040"/>
				</Plots>
			</Graph>
			<Graph Name="Graph-2" Type="1">
				<Axes>
					<Axis Name="XAxis" Format="" Log="0" Min="0.000000" Max="10.000000" Auto="1" Right="0"/>
					<Axis Name="YAxis-1" Format="" Log="0" Min="0.000000" Max="10.000000" Auto="1" Right="0"/>
				</Axes>
				<Plots>
					<Plot Name="h" Width="0" Color="255" YAxis="YAxis-1" Data="0" nBin="300" BinWidth="0.125000" Offset="-3.500000"/>
				</Plots>
			</Graph>
		</Graphs>
	</Document>
	<Document File="/elsewhere/other.csv" Separator="">
		<Graphs><Graph Name="Graph-1"/><Graph Name="Graph-2"/><Graph Name="Graph-3"/></Graphs>
	</Document>
</Documents>
GPH
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<documents>\r\n<DOCUMENT FILE="..\\other\\.\\\xc3\xa9.csv" separator=";">\r\n<Graphs><Graph Name="\xe6\xb8\xa9\xe5\xba\xa6 \xc2\xb0C"><Axes><Axis Name="A"/><Axis Name="B"/><Axis Name="C" Right="1"/></Axes><Plots><Plot YAxis="C" Color=" -12" PointColor="0x7fffffff" Width="65537" Start="99999999999"/><Plot Name="second"/></Plots></Graph></Graphs>\r\n</DOCUMENT>\r\n<Document File="sub/../z.csv"/>\r\n</documents>\r\n' > "$seeds/windows.gph"
# Hostile shapes: nesting deeper than any workspace, values that ask for too much, control
# characters as references, a separator of three bytes.
{
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<Documents>'
  for i in $(seq 1 2000); do printf '<a>'; done
} > "$seeds/deep.gph"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Documents><Document File="a.csv" Separator="\xe2\x82\xac">'
  printf '<Graphs><Graph Name="%s" Type="7"><Axes><Axis Format="x"/></Axes><Plots>' "$(head -c 1500 /dev/zero | tr '\0' n)"
  printf '<Plot Width="100000" nBin="2147483647"/><Plot nBin="0" Width="-1"/></Plots></Graph>'
  printf '<Graph Type="-1"><Plots><Plot YAxis="YAxis-1"/></Plots></Graph></Graphs></Document>'
  printf '<Document File="b.csv" Separator="&#13;" DataTimeFormat="%%d&#10;%%m&#9;%%Y"/></Documents>\n'
} > "$seeds/huge.gph"

# Process-wide allocations of the graphics libraries on the first drawing are no leaks of ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/workspace-lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen
if [ $# -gt 0 ]; then
  exec "$out/workspace_fuzzer" -timeout=10 "$@"
fi
# The whole log stays in the build folder; a failure shows its report, a clean run its summary.
log=$out/fuzz.log
if "$out/workspace_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -artifact_prefix="$out/" -dict="$root/tests/fuzz/workspace.dict" "$out/corpus" "$seeds" \
  >"$log" 2>&1; then
  tail -n 5 "$log"
else
  status=$?
  grep -v '^INFO:\|^#[0-9]' "$log" | tail -n 80
  exit "$status"
fi
