"""scipy.signal.welch on the same values as spectrum_bench, timed the same way, and how far
the two power densities lie apart."""
import sys
import time

import numpy as np
from scipy import signal

values_file, rate, segment, repeats, ours_file = sys.argv[1:6]
rate, segment, repeats = float(rate), int(segment), max(1, int(repeats))
x = np.fromfile(values_file, dtype=np.float64)
times = []
for _ in range(repeats + 1):
    start = time.perf_counter()
    f, psd = signal.welch(x, fs=rate, window="hann", nperseg=segment, noverlap=segment // 2,
                          detrend="constant", scaling="density")
    times.append(time.perf_counter() - start)
rest = sorted(times[1:])
print(f"scipy     {x.size} values: first {times[0]:.3f} s, median {rest[len(rest) // 2]:.3f} s, "
      f"best {rest[0]:.3f} s")
ours = np.fromfile(ours_file, dtype=np.float64)
inner = slice(1, -1)
rel = np.abs(ours[inner] - psd[inner]) / np.maximum(psd[inner], 1e-300)
print(f"PSD bins {ours.size} (scipy {psd.size}); largest relative difference {rel.max():.2e}")
print(f"MEDIAN_RATIO {rest[len(rest) // 2]:.6f}")
