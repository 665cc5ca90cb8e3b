"""The same derived columns as derived_bench by numpy and pandas, timed the same way (median of
the runs after a warm-up), and how far their values lie from ours."""
import sys
import time

import numpy as np
import pandas as pd

values_file, rows, repeats, prefix = sys.argv[1], int(sys.argv[2]), max(1, int(sys.argv[3])), sys.argv[4]
t, a, b = np.fromfile(values_file, dtype=np.float64).reshape(3, rows)


def median(work):
    work()
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    times.sort()
    return times[len(times) // 2], result


def largest(ours, theirs):
    return float(np.max(np.abs(ours - theirs) / np.maximum(1.0, np.abs(theirs))))


frame = pd.DataFrame({"t": t, "a": a, "b": b})
pandas_avg, avg = median(lambda: (frame.a * frame.b + frame.t).rolling(5, min_periods=1).mean().to_numpy())
numpy_deriv, deriv = median(lambda: np.gradient(a, t))
ours_avg = np.fromfile(prefix + "avg.f64", dtype=np.float64)
ours_deriv = np.fromfile(prefix + "deriv.f64", dtype=np.float64)
print(f"avg  pandas rolling(5).mean() median {pandas_avg:.3f} s, largest difference "
      f"{largest(ours_avg, avg):.1e}")
print(f"deriv numpy.gradient median {numpy_deriv:.3f} s, largest difference "
      f"{largest(ours_deriv, deriv):.1e}")
print(f"PEERS_AVG {pandas_avg:.6f}\nPEERS_DERIV {numpy_deriv:.6f}")
