#!/usr/bin/env python3
"""Start-up of the game against a bare SDL/OpenGL program.

Starts the release game (build/release/varnel) with an empty data root in a
temporary folder and VARNEL_USER_DIR pointing into it, and the bare program
bench/startup/bare_gl_start, several times each. The probe preloaded into
both (first_present_probe) notes the moment of the first presented frame;
the game is then ended with SIGTERM, which it takes as a quit request. Each
round starts the game twice with the same user folder and cache folder
(XDG_CACHE_HOME, where Mesa keeps its shader cache): the first start is cold
(both empty), the second finds what the first left there.

Prints the median time from exec to the first presented frame of each, and
the ratios game / bare for the cold and the warm start.

Beside them, bench/startup/bare_gl_frame draws the game's first frame with the
device's own shader texts (a cleared target, the frame quad, the present),
cold and with a warm driver cache like the game: what it takes is the driver's
share of the game's start, and the ratios game / that frame show what the
game adds to it.

    bench/startup_ratio.py [--build build/release] [--runs 9]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TIMEOUT_S = 30.0


def first_present_ms(command, cwd, env, probe_file, end_with_signal):
    """Runs `command` until its first present; answers milliseconds from exec."""
    if os.path.exists(probe_file):
        os.remove(probe_file)
    env = dict(env, VARNEL_PROBE_FILE=probe_file)
    started = time.monotonic_ns()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    presented = None
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        try:
            with open(probe_file, encoding="ascii") as probe:
                text = probe.read().strip()
            if text:
                presented = int(text)
                break
        except FileNotFoundError:
            pass
        if process.poll() is not None:
            break
        time.sleep(0.001)
    if end_with_signal and process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    if presented is None:
        sys.exit(f"startup_ratio: {command[0]} presented no frame")
    return (presented - started) / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--build", default=os.path.join(source, "build", "release"))
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    game = os.path.join(build, "varnel")
    bare = os.path.join(build, "bench", "bare_gl_start")
    frame = os.path.join(build, "bench", "bare_gl_frame")
    probe = os.path.join(build, "bench", "first_present_probe.so")
    for path in (game, bare, frame, probe):
        if not os.path.exists(path):
            sys.exit(f"startup_ratio: {path} is missing; build the release preset")

    env = dict(os.environ, LD_PRELOAD=probe, SDL_AUDIODRIVER="dummy")
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env["SDL_VIDEODRIVER"] = "offscreen"

    cold, warm, plain, frame_cold, frame_warm = [], [], [], [], []
    with tempfile.TemporaryDirectory(prefix="varnel-startup-") as folder:
        probe_file = os.path.join(folder, "first-present")
        for _ in range(args.runs):
            root = tempfile.mkdtemp(dir=folder)
            os.mkdir(os.path.join(root, "data"))
            os.symlink(os.path.join(build, "dll"), os.path.join(root, "dll"))
            user = os.path.join(root, "user")
            os.mkdir(user)
            # The driver's own shader cache starts empty with the user folder,
            # so the first start is cold for the driver too.
            game_env = dict(env, VARNEL_USER_DIR=user, XDG_CACHE_HOME=os.path.join(root, "cache"))
            cold.append(first_present_ms([game], root, game_env, probe_file, True))
            warm.append(first_present_ms([game], root, game_env, probe_file, True))
            plain.append(first_present_ms([bare], root, env, probe_file, False))
            frame_env = dict(env, XDG_CACHE_HOME=os.path.join(root, "frame-cache"))
            frame_cold.append(first_present_ms([frame], root, frame_env, probe_file, False))
            frame_warm.append(first_present_ms([frame], root, frame_env, probe_file, False))
            shutil.rmtree(root)

    bare_ms = statistics.median(plain)
    cold_ms = statistics.median(cold)
    warm_ms = statistics.median(warm)
    frame_cold_ms = statistics.median(frame_cold)
    frame_warm_ms = statistics.median(frame_warm)
    print(f"medians of {args.runs} starts, exec to first presented frame:")
    print(f"  bare SDL/OpenGL program   {bare_ms:8.1f} ms")
    print(f"  game, cold start          {cold_ms:8.1f} ms   ratio {cold_ms / bare_ms:5.2f}")
    print(f"  game, second start        {warm_ms:8.1f} ms   ratio {warm_ms / bare_ms:5.2f}")
    print("the game's first frame drawn by a bare program (the driver's share):")
    print(f"  bare frame, cold          {frame_cold_ms:8.1f} ms   game / it {cold_ms / frame_cold_ms:5.2f}")
    print(f"  bare frame, second start  {frame_warm_ms:8.1f} ms   game / it {warm_ms / frame_warm_ms:5.2f}")


if __name__ == "__main__":
    main()
