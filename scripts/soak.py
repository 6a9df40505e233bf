#!/usr/bin/env python3
"""Soak run of the host: many seeded sessions of the release build, and a
smaller share of the debug-sanitize build, as players who play longer, come
back or keep one phone for weeks would.

The cases: single sessions of seeds across a range, a few simulated seconds
to fifteen simulated minutes a run, one to five runs, on a fresh folder with
each sample save of content/saves/ or as a first launch; first launches
followed by relaunches on their folder; chains of 40 sessions on one folder.
A group of sessions on one folder runs in order; groups run side by side.

At the end one table: sessions, exits by status, the slowest session and the
first failures with their command lines. A failure is an exit status other
than 0, a session that outlived its wall-clock limit, or a sanitizer report.
The exit status is 0 when there was none.

Usage: scripts/soak.py [--minutes N] [--jobs N] [--seeds A-B] [--plan-seed N]
                       [--sanitize-every K] [--build-dir DIR]
"""

import argparse
import os
import random
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import FIRST_COMPLETED, ThreadPoolExecutor, wait

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Wall-clock limits of one session: a session the host itself would end is
# far inside them, so one that reaches them hangs.
RELEASE_LIMIT = 300.0
SANITIZE_LIMIT = 900.0
CHAIN_LENGTH = 40
SANITIZE_CHAIN_LENGTH = 8

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")


class Session:
    def __init__(self, build, args):
        self.build = build
        self.args = args
        self.command = ""
        self.status = None
        self.seconds = 0.0
        self.first_error = ""
        self.sanitizer = False
        self.group = 0


def sample_saves():
    folder = os.path.join(ROOT, "content", "saves")
    return sorted(name[:-5] for name in os.listdir(folder) if name.endswith(".json"))


class Plan:
    """Draws the groups of sessions from its own generator: the same plan
    seed gives the same cases in the same order."""

    def __init__(self, seed, seeds, sanitize_every):
        self.random = random.Random(seed)
        self.low, self.high = seeds
        self.sanitize_every = sanitize_every
        self.saves = sample_saves()
        self.drawn = 0

    def seed(self):
        return self.random.randint(self.low, self.high)

    def seconds(self, sanitize):
        # A few seconds to fifteen minutes, most of them short.
        bucket = self.random.random()
        if bucket < 0.3:
            value = self.random.randint(3, 10)
        elif bucket < 0.6:
            value = self.random.randint(10, 60)
        elif bucket < 0.85:
            value = self.random.randint(60, 300)
        else:
            value = self.random.randint(300, 900)
        return min(value, 240) if sanitize else value

    def runs(self, sanitize):
        return self.random.randint(1, 3 if sanitize else 5)

    def session_args(self, seed, seconds, runs):
        return ["--seed", str(seed), "--seconds", str(seconds), "--runs", str(runs), "--quiet"]

    def next_group(self):
        self.drawn += 1
        sanitize = self.sanitize_every > 0 and self.drawn % self.sanitize_every == 0
        build = "debug-sanitize" if sanitize else "release"
        kind = self.random.random()
        sessions = []
        if kind < 0.6:
            # One session on a fresh folder: a sample save or a first launch.
            start = self.random.choice(self.saves + ["new-player"])
            args = self.session_args(self.seed(), self.seconds(sanitize), self.runs(sanitize))
            args += ["--new-player"] if start == "new-player" else ["--save", start]
            sessions.append(Session(build, args))
            name = "single"
        elif kind < 0.85:
            # A first launch, then the player comes back to the same phone.
            args = self.session_args(self.seed(), self.seconds(sanitize), self.runs(sanitize))
            sessions.append(Session(build, args + ["--new-player"]))
            for _ in range(self.random.randint(1, 3)):
                args = self.session_args(self.seed(), self.seconds(sanitize), self.runs(sanitize))
                sessions.append(Session(build, args))
            name = "relaunch"
        else:
            # Short sessions one after the other on one folder.
            first = self.seed()
            seconds = self.random.choice([5, 5, 10, 30])
            runs = self.random.randint(1, 3)
            start = self.random.choice(self.saves)
            length = SANITIZE_CHAIN_LENGTH if sanitize else CHAIN_LENGTH
            for i in range(length):
                args = self.session_args(first + i, seconds, runs)
                if i == 0:
                    args += ["--save", start]
                sessions.append(Session(build, args))
            name = "chain"
        return name, build, sessions


def first_error_line(text):
    for line in text.splitlines():
        if any(mark in line for mark in SANITIZER_MARKS):
            return line.strip()
    for line in text.splitlines():
        if line.startswith("bimhost:") or line.startswith("soak:"):
            return line.strip()
    return ""


def describe_status(session):
    status = session.status
    if status in ("timeout", "not started"):
        return status
    if status is not None and status < 0:
        try:
            return "signal %d (%s)" % (-status, signal.Signals(-status).name)
        except ValueError:
            return "signal %d" % -status
    return "exit %s" % status


class Soak:
    def __init__(self, options):
        self.options = options
        self.build_dir = os.path.abspath(options.build_dir)
        self.binaries = {
            "release": os.path.join(self.build_dir, "release", "host", "bimhost"),
            "debug-sanitize": os.path.join(self.build_dir, "debug-sanitize", "host", "bimhost"),
        }
        self.work = os.path.join(self.build_dir, "soak")
        self.kept = os.path.join(self.work, "kept")
        self.lock = threading.Lock()
        self.done = []
        self.groups = 0
        self.failed_groups = 0
        self.started_sessions = 0

    def environment(self, build):
        env = dict(os.environ)
        if build == "debug-sanitize":
            env.setdefault("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1")
            env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
        return env

    def run_session(self, session, folder, index):
        binary = self.binaries[session.build]
        args = [binary] + session.args + ["--writable", folder]
        session.command = " ".join(shlex.quote(a) for a in args)
        limit = SANITIZE_LIMIT if session.build == "debug-sanitize" else RELEASE_LIMIT
        started = time.monotonic()
        log = os.path.join(self.work, "logs", "session-%d.txt" % index)
        with open(log, "w+b") as output:
            try:
                process = subprocess.Popen(args, cwd=ROOT, stdout=output, stderr=subprocess.STDOUT,
                                           env=self.environment(session.build), start_new_session=True)
            except OSError as error:
                # A binary rebuilt under the soak, say: counted, not fatal.
                process = None
                session.status = "not started"
                output.write(("soak: %s: %s\n" % (binary, error.strerror)).encode())
            if process:
                try:
                    session.status = process.wait(timeout=limit)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
                    session.status = "timeout"
            output.seek(0)
            text = output.read().decode("utf-8", "replace")
        session.seconds = time.monotonic() - started
        session.sanitizer = any(mark in text for mark in SANITIZER_MARKS)
        session.first_error = first_error_line(text)
        if session.status == "timeout" and not session.first_error:
            session.first_error = "no end within %d s of wall-clock time" % limit
        if self.failed(session):
            os.makedirs(os.path.join(self.work, "failures"), exist_ok=True)
            shutil.copy(log, os.path.join(self.work, "failures", "session-%d.txt" % index))
        os.remove(log)

    @staticmethod
    def failed(session):
        return session.status != 0 or session.sanitizer

    def run_group(self, number, kind, sessions):
        folder = tempfile.mkdtemp(prefix="group-%d-" % number, dir=os.path.join(self.work, "folders"))
        playing = os.path.join(folder, "phone")
        failed = False
        for session in sessions:
            session.group = number
            with self.lock:
                self.started_sessions += 1
                index = self.started_sessions
            self.run_session(session, playing, index)
            with self.lock:
                self.done.append(session)
            if self.failed(session):
                failed = True
                # The rest of a group plays on what failed: it would say little.
                break
        if failed:
            # Kept for a rerun of the failing command line.
            os.makedirs(self.kept, exist_ok=True)
            kept = os.path.join(self.kept, os.path.basename(folder))
            shutil.move(folder, kept)
            with self.lock:
                self.failed_groups += 1
                for session in sessions:
                    session.command = session.command.replace(folder, kept)
        else:
            shutil.rmtree(folder, ignore_errors=True)
        return kind

    def run(self):
        for build, binary in self.binaries.items():
            if not os.path.isfile(binary):
                print("soak: %s is not built (make soak builds it)" % binary, file=sys.stderr)
                return 2
        shutil.rmtree(os.path.join(self.work, "folders"), ignore_errors=True)
        shutil.rmtree(os.path.join(self.work, "failures"), ignore_errors=True)
        os.makedirs(os.path.join(self.work, "folders"), exist_ok=True)
        os.makedirs(os.path.join(self.work, "logs"), exist_ok=True)
        plan = Plan(self.options.plan_seed, self.options.seeds, self.options.sanitize_every)
        deadline = time.monotonic() + self.options.minutes * 60.0
        started = time.monotonic()
        last_report = started
        print("soak: %d jobs for %g minutes, seeds %d-%d, plan seed %d" %
              (self.options.jobs, self.options.minutes, plan.low, plan.high, self.options.plan_seed), flush=True)
        with ThreadPoolExecutor(max_workers=self.options.jobs) as pool:
            running = set()
            while True:
                while time.monotonic() < deadline and len(running) < self.options.jobs:
                    kind, build, sessions = plan.next_group()
                    self.groups += 1
                    running.add(pool.submit(self.run_group, self.groups, kind, sessions))
                if not running:
                    break
                finished, running = wait(running, timeout=5.0, return_when=FIRST_COMPLETED)
                for future in finished:
                    future.result()
                if time.monotonic() - last_report >= 60.0:
                    last_report = time.monotonic()
                    self.progress(started)
        self.table(time.monotonic() - started)
        with self.lock:
            bad = [s for s in self.done if self.failed(s)]
        return 1 if bad else 0

    def progress(self, started):
        with self.lock:
            sessions = list(self.done)
        bad = sum(1 for s in sessions if self.failed(s))
        print("soak: %.0f s: %d sessions, %d failed" % (time.monotonic() - started, len(sessions), bad), flush=True)

    def table(self, wall):
        with self.lock:
            sessions = list(self.done)
        lines = []
        by_build = {}
        for s in sessions:
            by_build.setdefault(s.build, []).append(s)
        lines.append("soak over after %.0f s of wall-clock time, %d groups (%d failed)" %
                     (wall, self.groups, self.failed_groups))
        lines.append("  %-16s%d: %s" % ("sessions", len(sessions), ", ".join(
            "%s %d" % (build, len(group)) for build, group in sorted(by_build.items()))))
        for build, group in sorted(by_build.items()):
            counts = {}
            for s in group:
                counts[describe_status(s)] = counts.get(describe_status(s), 0) + 1
            reports = sum(1 for s in group if s.sanitizer)
            text = ", ".join("%s × %d" % (status, n) for status, n in sorted(counts.items()))
            line = "  %-16s%s" % (build, text)
            if build == "debug-sanitize":
                line += "; %d sanitizer report%s" % (reports, "" if reports == 1 else "s")
            lines.append(line)
        if sessions:
            slowest = max(sessions, key=lambda s: s.seconds)
            lines.append("  %-16s%.1f s (%s):" % ("slowest", slowest.seconds, slowest.build))
            lines.append("      " + slowest.command)
        bad = [s for s in sessions if self.failed(s)]
        if not bad:
            lines.append("  %-16snone" % "failures")
        else:
            lines.append("  %-16s%d; the first:" % ("failures", len(bad)))
            for s in bad[:10]:
                lines.append("    %s, group %d: %s" % (describe_status(s), s.group, s.first_error or "no error line"))
                lines.append("      " + s.command)
            lines.append("  logs of the failures in %s, their folders in %s" %
                         (os.path.join(self.work, "failures"), self.kept))
        text = "\n".join(lines)
        print(text, flush=True)
        with open(os.path.join(self.work, "last-table.txt"), "w") as out:
            out.write(text + "\n")


def seed_range(text):
    try:
        low, high = (int(part) for part in text.split("-", 1))
    except ValueError:
        raise argparse.ArgumentTypeError("a range of seeds is A-B")
    if low < 0 or high < low:
        raise argparse.ArgumentTypeError("a range of seeds is A-B with 0 <= A <= B")
    return low, high


def positive(kind):
    def parse(text):
        value = kind(text)
        if value <= 0:
            raise argparse.ArgumentTypeError("must be above 0")
        return value
    return parse


def main():
    parser = argparse.ArgumentParser(description="Many sessions of the host, and one table of how they ended.")
    parser.add_argument("--minutes", type=positive(float), default=10.0,
                        help="wall-clock minutes during which new groups of sessions start (default 10)")
    parser.add_argument("--jobs", type=positive(int), default=4, help="sessions side by side (default 4)")
    parser.add_argument("--seeds", type=seed_range, default=(1, 100000),
                        help="the range the sessions' seeds come from (default 1-100000)")
    parser.add_argument("--plan-seed", type=int, default=1, help="seed of the draw of cases (default 1)")
    parser.add_argument("--sanitize-every", type=int, default=5,
                        help="every Kth group runs on the debug-sanitize host, 0 for none (default 5)")
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build"),
                        help="where the release and debug-sanitize builds are (default build/)")
    options = parser.parse_args()
    return Soak(options).run()


if __name__ == "__main__":
    sys.exit(main())
