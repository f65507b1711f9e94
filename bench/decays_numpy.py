"""The two time-constant fits of every decay of a line and the symmetric-log scaling of four profile
panels of 30 channels, vectorised in numpy: the yardstick for bench_decays. Usage: decays_numpy.py
<line.tem> <line.chn> [repeats]"""
import sys
import time

import numpy as np
import pandas as pd


def fits(obs, t, f, to, fraction=0.63):
    n = obs.shape[1]
    a = obs[:, f]
    rows = np.arange(len(obs))
    # First fit: up to the last channel before the decay rises or turns negative.
    seg = obs[:, f + 1:to]
    bad = (seg > obs[:, f:to - 1]) | (seg < 0)
    e = np.where(bad.any(axis=1), f + bad.argmax(axis=1), to)
    ok = (a > 0) & (obs[:, to] > 0)
    b = obs[rows, e]
    good = ok & (a > b) & (b > 0)
    with np.errstate(divide="ignore", invalid="ignore"):
        tau = np.where(good, (t[e] - t[f]) / np.log(a / b), 0.0)
    # Second fit: up to the first channel at or below the fraction of the start.
    seg2 = obs[:, f + 1:n - 1]
    rise = seg2 > obs[:, f:n - 2]
    low = seg2 <= fraction * a[:, None]
    event = rise | low
    first = event.argmax(axis=1)
    has = event.any(axis=1)
    at = f + 1 + first
    e2 = np.where(has, np.where(rise[rows, first], at - 1, at), e)
    b2 = obs[rows, e2]
    good2 = (a > b2) & (b2 > 0)
    with np.errstate(divide="ignore", invalid="ignore"):
        tau_alt = np.where(good2, (t[e2] - t[f]) / np.log(a / b2), 0.0)
    return tau, tau_alt


def symlog(v, threshold=1.0):
    m = np.abs(v)
    offset = 1 - np.log10(threshold)
    with np.errstate(divide="ignore"):
        r = np.where(m > threshold, np.log10(m) + offset, m / threshold)
    return np.sign(v) * r


def median_ms(work, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    times.sort()
    return times[0] * 1e3, times[len(times) // 2] * 1e3


def main():
    tem, chn = sys.argv[1], sys.argv[2]
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    frame = pd.read_csv(tem, skiprows=1)
    channels = [c for c in frame.columns if c.upper().startswith("CH")]
    obs = frame[channels].to_numpy(dtype=np.float32)
    stations = frame["STATION"].to_numpy()
    t = pd.read_csv(chn)["Time"].to_numpy(dtype=np.float64)
    best, median = median_ms(lambda: fits(obs, t, 2, 20), repeats)
    tau, tau_alt = fits(obs, t, 2, 20)
    print(f"time constants: sum {tau.sum():.6g}, second fit sum {tau_alt.sum():.6g}")
    print(f"numpy {np.__version__} time constants of {len(obs):,} decays x {obs.shape[1]}: "
          f"best {best:.2f} ms, median {median:.2f} ms")

    def panels():
        out = []
        for _ in range(4):
            for k in range(obs.shape[1]):
                out.append((stations, symlog(obs[:, k])))
                out.append((stations, symlog(obs[:, k] * 0.9)))
        return out
    best, median = median_ms(panels, repeats)
    print(f"numpy profile panels 4 x {obs.shape[1]} channels x {len(obs):,} stations: "
          f"best {best:.2f} ms, median {median:.2f} ms")


if __name__ == "__main__":
    main()
