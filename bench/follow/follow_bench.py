"""Drives `vexaplot --follow` with a writer and measures what the user waits for.

The writer appends a batch every 10 ms and notes, per batch, the steady-clock time and the
line count after it; the program (--follow-log) notes the rows it holds after every draw. A
line's latency is the time from its batch's write to the first draw that holds it.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

exe, lines, rate, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
folder = os.environ.get("BENCHDATA", tempfile.gettempdir())
path = os.path.join(folder, f"vexaplot-follow-{lines}.csv")
log = os.path.join(folder, f"vexaplot-follow-{os.getpid()}.log")


def line(i):
    return f"{i},{(i * 7919) % 1000 / 4},{-(i % 31)}\n"


with open(path, "w") as out:
    out.write("t,a,b\n")
    step = 100000
    for start in range(0, lines, step):
        out.write("".join(line(i) for i in range(start, min(lines, start + step))))
held = lines + 1  # rows with the header's


def cpu_and_rss(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))
    return ticks / os.sysconf("SC_CLK_TCK"), rss * 1024


def draws():
    with open(log) as f:
        return [(int(r), int(t)) for r, t in (l.split() for l in f if l.strip())]


env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
open(log, "w").close()
program = subprocess.Popen([exe, "--follow", "--follow-log", log, path], env=env,
                           stderr=subprocess.DEVNULL)
try:
    deadline = time.monotonic() + 600
    while not any(r >= held for r, _ in draws()):
        if time.monotonic() > deadline or program.poll() is not None:
            sys.exit("the program did not show the file")
        time.sleep(0.05)
    time.sleep(1)
    cpu0, rss0 = cpu_and_rss(program.pid)
    wall0 = time.monotonic()
    writes = []
    batch = max(1, rate // 100)
    n = lines
    with open(path, "a") as out:
        next_at = time.monotonic()
        while time.monotonic() - wall0 < seconds:
            out.write("".join(line(i) for i in range(n, n + batch)))
            out.flush()
            n += batch
            writes.append((n + 1, time.monotonic_ns()))
            next_at += 0.01
            time.sleep(max(0.0, next_at - time.monotonic()))
    last = n + 1
    deadline = time.monotonic() + 60
    while not any(r >= last for r, _ in draws()) and time.monotonic() < deadline:
        time.sleep(0.05)
    wall = time.monotonic() - wall0
    cpu1, rss1 = cpu_and_rss(program.pid)
finally:
    program.terminate()
    program.wait()

shown = draws()
latencies = []
d = 0
for rows, written in writes:
    while d < len(shown) and shown[d][0] < rows:
        d += 1
    if d == len(shown):
        break
    latencies.append((shown[d][1] - written) / 1e6)
os.remove(log)
appended = n - lines
print(f"file {lines} lines, {appended} appended at {rate}/s over {seconds:.0f} s, "
      f"{len(shown)} draws")
if latencies:
    latencies.sort()
    p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
    print(f"latency write->draw: median {statistics.median(latencies):.1f} ms, p99 {p99:.1f} ms "
          f"({len(latencies)} of {len(writes)} batches seen)")
print(f"program CPU: {100 * (cpu1 - cpu0) / wall:.0f} % of a core")
print(f"memory growth: {(rss1 - rss0) / 2**20:.1f} MiB "
      f"({(rss1 - rss0) / max(1, appended):.0f} bytes per appended line)")
