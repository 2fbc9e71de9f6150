#!/usr/bin/env python3
"""Several instances saving into one data directory while one of them is killed (SIGKILL) at
random moments, for a given time; afterwards every save an instance had confirmed must be in the
store, under an id of its own.

An instance confirms a save by writing a dump right after the save's call returned (dumps are
written aside and renamed, so one that exists is whole). Killed instances are started again with
a new name, so their saves stay apart.

Usage: python3 bench/store_stress.py [--bin build/release/src/ruler] [--instances 3]
                                     [--seconds 300] [--seed 1]
Prints: instances, kills, confirmed saves, lost saves, ids given twice; exits 1 when any was lost.
"""
import argparse, json, os, random, shutil, signal, subprocess, sys, tempfile, time

def script(tag, saves):
    lines = ['{"frames": 1}']
    for i in range(saves):
        lines.append(json.dumps({"call": "SaveControllerScript.SaveRulerResult", "args": [f"{tag}-{i}", "1.00", True]}))
        lines.append(json.dumps({"dump": f"ack/{tag}-{i}.json"}))
    return "\n".join(lines) + "\n"

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build/release/src/ruler")
    ap.add_argument("--instances", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=300)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    binary = os.path.abspath(a.bin)
    rng = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="ruler-stress-")
    try:
        return run(a, binary, rng, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

def run(a, binary, rng, work):
    os.makedirs(f"{work}/ack")
    with open(f"{work}/settings.json", "w") as f:
        f.write('{"TEST_skipStartScreens": true}')
    started = 0
    kills = 0

    def start():
        nonlocal started
        tag = f"i{started}"
        started += 1
        with open(f"{work}/{tag}.jsonl", "w") as f:
            f.write(script(tag, 15000))  # under the 4 MiB a script may take
        return subprocess.Popen([binary, "--headless", "--data-dir", "data", "--settings", "settings.json",
                                 "--script", f"{tag}.jsonl", "--shots", "."], cwd=work,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # The acknowledgements are whole dumps: they are counted and removed as they come, so the
    # run's disk use stays small however long it runs.
    confirmed = set()

    def collect():
        for n in os.listdir(f"{work}/ack"):
            if n.endswith(".json"):
                confirmed.add(n[:-5])
                os.remove(f"{work}/ack/{n}")

    running = [start() for _ in range(a.instances)]
    end = time.monotonic() + a.seconds
    while time.monotonic() < end:
        time.sleep(rng.uniform(0.2, 1.5))
        victim = rng.randrange(len(running))
        running[victim].send_signal(signal.SIGKILL)
        running[victim].wait()
        kills += 1
        running[victim] = start()
        collect()
    for p in running:
        p.send_signal(signal.SIGKILL)
        p.wait()
    collect()

    # What the store holds, read by a run of the app itself.
    with open(f"{work}/read.jsonl", "w") as f:
        f.write('{"frames": 1}\n')
    subprocess.run([binary, "--headless", "--data-dir", "data", "--settings", "settings.json",
                    "--script", "read.jsonl", "--dump", "final.json"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    prefs = json.load(open(f"{work}/final.json"))["prefs"]
    names = []
    for key, entry in prefs.items():
        if key.startswith("savres_id") and not key.endswith("m"):
            try:
                names.append(json.loads(entry["value"])["name"])
            except (ValueError, KeyError, TypeError):
                pass
    stored = set(names)
    lost = [n for n in confirmed if n not in stored]
    twice = len(names) - len(stored)
    print(f"store stress: {a.instances} instances for {a.seconds:.0f} s, {kills} kills, {started} starts, "
          f"{len(confirmed)} confirmed saves, {len(lost)} lost, {twice} stored twice")
    return 1 if lost or twice else 0

if __name__ == "__main__":
    sys.exit(main())
