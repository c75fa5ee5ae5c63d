#!/usr/bin/env python3
"""Measures VELTOR Cleaner side by side with the alternatives; run by tools/bench.sh.

Tree deletion: trees drawn by a fixed-seed generator (outside the timed part) in
three shapes and several sizes are deleted by the program's DeleteDirectoryTree,
by a bare loop of the same Win32 calls, by cmd's rd and del under the same Wine,
and by the machine's rm. Runs alternate; each reports gross wall time (process
start included), net time (gross less the median of the same run on an empty
folder) and, for the two in-process deleters, the time of the call itself.

Start-up: process start to visible dialog, VELTOR Cleaner on a sample
installation against an empty dialog program built the same way.

Footprint: executable sizes and the program's peak working set.
"""
import argparse
import os
import random
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

TREES = r"C:\bt"


def windows_to_unix(drive_c, path):
    assert path[:3].upper() == "C:\\"
    return drive_c / path[3:].replace("\\", "/")


def make_tree(drive_c, path, shape, count, seed):
    """Lays out COUNT small files in SHAPE under PATH (a Windows path)."""
    rng = random.Random(seed)
    root = windows_to_unix(drive_c, path)
    folders = []
    if shape == "flat":
        folders = [root] * count
    elif shape == "wide":
        # about 100 entries per folder: leaves of 100 files, parents of up to 100 leaves
        leaves = (count + 99) // 100
        if leaves <= 100:
            leaf_dirs = [root / f"d{i:03d}" for i in range(leaves)]
        else:
            leaf_dirs = [root / f"p{i // 100:03d}" / f"d{i % 100:03d}" for i in range(leaves)]
        folders = [leaf_dirs[i // 100] for i in range(count)]
    elif shape == "deep":
        # a chain of folders that brings the deepest file path close to 259 characters
        depth = (259 - len(path) - len("\\f00000.dat")) // len("\\d000")
        chain = [root]
        for level in range(depth):
            chain.append(chain[-1] / f"d{level:03d}")
        folders = [chain[1 + i % depth] for i in range(count)]
    else:
        raise ValueError(shape)
    for folder in dict.fromkeys(folders):
        folder.mkdir(parents=True, exist_ok=True)
    root.mkdir(parents=True, exist_ok=True)
    for i, folder in enumerate(folders):
        name = folder / f"f{i:05d}.dat"
        name.write_bytes(rng.randbytes(rng.randrange(0, 257)))
        if i % 997 == 500:
            name.chmod(0o444)  # Wine reports these read-only


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = Path(args.build).resolve()
        self.prefix = Path(args.prefix).resolve()
        self.drive_c = self.prefix / "drive_c"
        self.loader = args.loader
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), WINEDEBUG="-all")
        self.rows = []

    def wine(self, *command, timeout=None):
        # A session of its own, so that a run cut short takes every process it
        # started with it (the loader hands "cmd" to start.exe, which starts cmd.exe).
        start = time.perf_counter()
        process = subprocess.Popen([self.loader, *command], cwd=self.drive_c, env=self.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                   errors="replace", start_new_session=True)
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            out, err = "", "timed out"
        return time.perf_counter() - start, subprocess.CompletedProcess(command, process.returncode, out, err)

    def delete(self, method, path):
        """Deletes PATH by METHOD: (gross seconds, in-process ms or None, output)."""
        if method in ("program", "bare"):
            gross, done = self.wine(r"C:\bench\TreeBench.exe", method, path, timeout=self.args.run_timeout)
            fields = dict(kv.split("=") for kv in done.stdout.split())
            return gross, float(fields.get("inproc_ms", "nan")), done
        if method == "cmd rd":
            gross, done = self.wine("cmd", "/c", "rd", "/s", "/q", path, timeout=self.args.run_timeout)
            return gross, None, done
        if method == "cmd del+rd":
            gross, done = self.wine("cmd", "/c", f"del /f /s /q {path}\\* >NUL & rd /s /q {path}",
                                    timeout=self.args.run_timeout)
            return gross, None, done
        if method == "rm -rf":
            start = time.perf_counter()
            done = subprocess.run(["rm", "-rf", str(windows_to_unix(self.drive_c, path))])
            return time.perf_counter() - start, None, done
        raise ValueError(method)

    def run_trees(self):
        methods = ["program", "bare", "cmd rd", "cmd del+rd", "rm -rf"]
        shapes = ["wide", "flat", "deep"]
        sizes = [int(s) for s in self.args.sizes.split(",")]
        empty = {m: [] for m in methods}
        cells = {(shape, size, m): {"gross": [], "inproc": [], "failed": 0}
                 for shape in shapes for size in sizes for m in methods}
        for round_ in range(self.args.runs):
            order = methods[round_ % len(methods):] + methods[:round_ % len(methods)]
            for method in order:
                path = f"{TREES}\\empty"
                windows_to_unix(self.drive_c, path).mkdir(parents=True, exist_ok=True)
                gross, _, _ = self.delete(method, path)
                empty[method].append(gross)
            for shape in shapes:
                for size in sizes:
                    for method in order:
                        cell = cells[(shape, size, method)]
                        if cell["gross"] and max(cell["gross"]) > self.args.repeat_limit:
                            continue  # too slow to repeat: one run stands
                        path = f"{TREES}\\{shape}{size}"
                        unix = windows_to_unix(self.drive_c, path)
                        subprocess.run(["rm", "-rf", str(unix)], check=True)
                        make_tree(self.drive_c, path, shape, size, seed=size)
                        subprocess.run(["sync"])
                        gross, inproc, _ = self.delete(method, path)
                        left = unix.exists()
                        if left:
                            cell["failed"] += 1
                            subprocess.run(["rm", "-rf", str(unix)], check=True)
                        cell["gross"].append(gross)
                        if inproc is not None:
                            cell["inproc"].append(inproc)
                        print(f"  round {round_ + 1} {shape:5} {size:6} {method:11} {gross * 1000:9.0f} ms"
                              + (f"  (call {inproc:.0f} ms)" if inproc is not None else "")
                              + ("  NOT GONE" if left else ""), flush=True)
        return methods, shapes, sizes, empty, cells

    def report_trees(self, methods, shapes, sizes, empty, cells):
        out = ["### Tree deletion (ms; median, min-max; net = gross less the same run on an empty folder)", "",
               "| tree | method | runs | gross | net | call in process | left behind |",
               "|---|---|---|---|---|---|---|"]
        ratios = []
        for shape in shapes:
            for size in sizes:
                for method in methods:
                    cell = cells[(shape, size, method)]
                    g = [x * 1000 for x in cell["gross"]]
                    base = statistics.median(empty[method]) * 1000
                    call = (f"{statistics.median(cell['inproc']):.0f} ({min(cell['inproc']):.0f}-{max(cell['inproc']):.0f})"
                            if cell["inproc"] else "")
                    out.append(f"| {shape} {size} | {method} | {len(g)} | {statistics.median(g):.0f} ({min(g):.0f}-{max(g):.0f}) | "
                               f"{statistics.median(g) - base:.0f} | {call} | {cell['failed'] or ''} |")
                program, bare = cells[(shape, size, "program")], cells[(shape, size, "bare")]
                net = [statistics.median(c["gross"]) - statistics.median(empty[m])
                       for c, m in ((program, "program"), (bare, "bare"))]
                rd = cells[(shape, size, "cmd rd")]
                rd_net = (statistics.median(rd["gross"]) - statistics.median(empty["cmd rd"])) / net[0]
                # a run cut short gives only a lower bound
                ratios.append((f"{shape} {size}", statistics.median(program["inproc"]) / statistics.median(bare["inproc"]),
                               net[0] / net[1], ("> " if rd["failed"] else "") + f"{rd_net:.2f}"))
        out += ["", "| tree | DeleteDirectoryTree / bare loop (call) | (net) | cmd rd / DeleteDirectoryTree (net) |",
                "|---|---|---|---|"]
        for name, call, net, rd in ratios:
            out.append(f"| {name} | {call:.3f} | {net:.3f} | {rd} |")
        out += ["", "Wine start-up, empty folder, gross ms: " +
                ", ".join(f"{m} {statistics.median(v) * 1000:.0f}" for m, v in empty.items())]
        return out

    def run_startup(self):
        program = (r"C:\bench\VELTORCleaner.exe", "VELTOR Cleaner", "status")
        limit = (r"C:\bench\EmptyDialog.exe", "Empty Dialog")
        results = {"program": [], "empty": []}
        memory = {"program": [], "empty": []}
        for _ in range(self.args.startup_runs):
            for name, command in (("program", program), ("empty", limit)):
                _, done = self.wine(r"C:\bench\TreeBench.exe", "startup", *command)
                fields = dict(kv.split("=") for kv in done.stdout.split())
                if fields.get("ok") != "1":
                    print(f"  start-up run of {name} failed: {done.stdout} {done.stderr}", file=sys.stderr)
                    continue
                results[name].append(float(fields["startup_ms"]))
                memory[name].append(int(fields["peak_ws_kib"]))
        scans = self.scans()
        # A location outside program files is judged by the scan itself, which
        # then reads the protected-folder list.
        location = r"HKLM\SOFTWARE\VELTOR\Installation"
        (self.drive_c / "VELTOR Apps" / "VELTOR").mkdir(parents=True, exist_ok=True)
        self.wine("reg", "add", location, "/v", "VELTORLocation", "/d", r"C:\VELTOR Apps\VELTOR", "/f", "/reg:64")
        judged = self.scans()
        self.wine("reg", "add", location, "/v", "VELTORLocation", "/d", r"C:\Program Files\VELTOR", "/f", "/reg:64")
        keys = ["system", "current_version", "profiles", "loaded_users", "known_folders", "opening", "identities"]
        sources = {k: [] for k in keys}
        for _ in range(self.args.startup_runs):
            _, done = self.wine(r"C:\bench\TreeBench.exe", "sources")
            fields = dict(kv.split("=") for kv in done.stdout.split())
            if fields.get("ok") == "1":
                for k in keys:
                    sources[k].append(float(fields[k + "_ms"]))
        p, e = results["program"], results["empty"]
        out = ["### Start-up to a visible dialog (ms; median, min-max)", "",
               "| program | start-up | peak working set at that point |", "|---|---|---|",
               f"| VELTOR Cleaner, sample installation | {statistics.median(p):.0f} ({min(p):.0f}-{max(p):.0f}) | "
               f"{int(statistics.median(memory['program']))} KiB |",
               f"| empty dialog, built the same way | {statistics.median(e):.0f} ({min(e):.0f}-{max(e):.0f}) | "
               f"{int(statistics.median(memory['empty']))} KiB |",
               "", f"VELTOR Cleaner takes {100 * (statistics.median(p) / statistics.median(e) - 1):.1f}% longer than the empty dialog "
               "(its controls, picture and icons, the shell libraries it imports, and the scan).",
               f"The scan alone, cold in a fresh process as the dialog runs it: {statistics.median(scans):.1f} ms "
               f"({min(scans):.1f}-{max(scans):.1f}), {100 * statistics.median(scans) / statistics.median(p):.1f}% of the program's start-up "
               "(the location registered in program files, as installed: that folder is judged when Remove takes it).",
               f"With the location registered outside program files (C:\\VELTOR Apps\\VELTOR), which the scan judges itself "
               f"against the protected-folder list: {statistics.median(judged):.1f} ms ({min(judged):.1f}-{max(judged):.1f}), "
               f"{100 * statistics.median(judged) / statistics.median(p):.1f}% of that start-up."]
        if all(sources.values()):
            names = {"system": "the Windows and profiles folders, the machine's variables",
                     "current_version": "the program-files and common-files settings",
                     "profiles": "the registered profiles",
                     "loaded_users": "the loaded users' folder settings",
                     "known_folders": "the known folders (every id, for the user and for new users)",
                     "opening": "opening every folder named, to learn where it is",
                     "identities": "the ids along every such place, which the guard compares"}
            out += ["", "#### The protected-folder list, read once cold, by source (ms; median, min-max)", "",
                    "| source | cost |", "|---|---|"]
            out += [f"| {names[k]} | {statistics.median(v):.1f} ({min(v):.1f}-{max(v):.1f}) |" for k, v in sources.items()]
            total = sum(statistics.median(v) for v in sources.values())
            out += ["", f"In all about {total:.0f} ms."]
        # The whole list under load: many registered profiles, one very long setting.
        # A setting that names a network path: the first one of a reading
        # loads Windows Sockets and asks for this machine's names.
        loads = [(500, 0, None, None), (1000, 0, None, None), (10000, 0, None, None), (0, 32767, None, None),
                 (0, 0, r"\\localhost\C$\BenchNowhere", "one setting naming this machine by a network path"),
                 (0, 0, r"\\203.0.113.9\Share\BenchNowhere", "one setting naming another machine by its address")]
        rows = []
        for profiles, length, setting, label in loads:
            times, complete = [], set()
            for _ in range(3):
                _, done = self.wine(r"C:\bench\TreeBench.exe", "load", str(profiles), str(length),
                                    *([setting] if setting else []))
                fields = dict(kv.split("=") for kv in done.stdout.split())
                if fields.get("ok") == "1":
                    times.append(float(fields["list_ms"]))
                    complete.add(fields.get("complete"))
            what = label or (f"{profiles} registered profiles" if profiles else f"one setting of {length} characters")
            if times:
                state = "complete" if complete == {"1"} else "incomplete" if complete == {"0"} else "varied"
                rows.append(f"| {what} | {statistics.median(times):.0f} ({min(times):.0f}-{max(times):.0f}) | {state} |")
            else:
                rows.append(f"| {what} | not measured | |")
        out += ["", "#### The whole protected-folder list read cold under load (ms; median, min-max; 3 runs)", "",
                "| load | cost | the list |", "|---|---|---|"] + rows
        return out

    def run_silent_servers(self):
        """Start-up and the list read twice with settings that name servers
        of their own; none is asked, and nothing is sent onto the network."""
        count = self.args.silent_servers
        return self.run_under("servers", count, f"{count} servers named in settings",
                              f"The running user's folder settings name {count} servers, veltor-silent-NNN.test, through "
                              "a share this machine does not have; the program asks no server anything.")

    def run_profiles(self):
        """Start-up and the list read twice with many registered profiles."""
        count = self.args.profiles
        return self.run_under("profiles", count, f"{count} registered profiles",
                              f"{count} profiles are registered in ProfileList, each with a folder of its own that "
                              "holds nothing.")

    def run_programs(self):
        """Start-up and the list read twice with many registered programs,
        beside the same with none added, in one run."""
        count = self.args.programs
        return (self.run_under("programs", 0, "No programs added, for comparison", "Only what the prefix registers.") +
                [""] + self.run_under("programs", count, f"{count} registered programs",
                                      f"{count} programs are registered as installers register them, each with a "
                                      "folder of its own: half in the 64-bit view by InstallLocation, half in the "
                                      "32-bit view by their uninstaller only, every fifth with an App Paths entry."))

    def run_real_profiles(self):
        """Start-up, the list and its floor with profiles shaped as real ones."""
        count = self.args.real_profiles
        return self.run_under("realprofiles", count, f"{count} registered profiles shaped as real ones",
                              f"{count} profiles are registered in ProfileList, each with a settings file (NTUSER.DAT: "
                              "folder settings, variables, a mapped drive, a sync account) and the usual folders "
                              "(20 below the profile).", floor=True)

    def run_under(self, what, count, title, description, floor=False):
        """Start-up (location in program files, then outside them: the scan
        reads the protected list) and the list read twice in one process, as
        the scan and then Remove read it, under what TreeBench makes; with
        floor, beside it the bare loop any reading of those profiles pays."""
        location = r"HKLM\SOFTWARE\VELTOR\Installation"
        outside = r"C:\VELTOR Apps\VELTOR"
        (self.drive_c / "VELTOR Apps" / "VELTOR").mkdir(parents=True, exist_ok=True)
        self.wine(r"C:\bench\TreeBench.exe", what, str(count))
        starts, judged, firsts, agains, states = [], [], [], [], set()
        floors, mounts, peaks = [], [], []

        def start_up(into):
            _, done = self.wine(r"C:\bench\TreeBench.exe", "startup", r"C:\bench\VELTORCleaner.exe",
                                "VELTOR Cleaner", "status")
            fields = dict(kv.split("=") for kv in done.stdout.split())
            if fields.get("ok") == "1":
                into.append(float(fields["startup_ms"]))
        try:
            for _ in range(3):
                start_up(starts)
                self.wine("reg", "add", location, "/v", "VELTORLocation", "/d", outside, "/f", "/reg:64")
                start_up(judged)
                self.wine("reg", "add", location, "/v", "VELTORLocation", "/d", r"C:\Program Files\VELTOR", "/f",
                          "/reg:64")
                _, done = self.wine(r"C:\bench\TreeBench.exe", "twice")
                fields = dict(kv.split("=") for kv in done.stdout.split())
                if fields.get("ok") == "1":
                    firsts.append(float(fields["list_ms"]))
                    agains.append(float(fields["again_ms"]))
                    states.add((fields["complete"], fields["again_complete"]))
                    if "peak_ws_kib" in fields:
                        peaks.append(int(fields["peak_ws_kib"]))
                if floor:
                    _, done = self.wine(r"C:\bench\TreeBench.exe", "floor", str(count))
                    fields = dict(kv.split("=") for kv in done.stdout.split())
                    if fields.get("ok") == "1":
                        floors.append(float(fields["floor_ms"]))
                        mounts.append(float(fields["mount_ms"]))
        finally:
            self.wine(r"C:\bench\TreeBench.exe", what, "0")

        def cell(values):
            if not values:
                return "not measured"
            return f"{statistics.median(values):.0f} ({min(values):.0f}-{max(values):.0f})"
        state = ("complete both times" if states == {("1", "1")} else "incomplete both times" if states == {("0", "0")}
                 else f"varied: {sorted(states)}")
        lines = [f"### {title} (ms; median, min-max; 3 runs)", "", description, "",
                "| what | time |", "|---|---|",
                f"| start-up to a visible dialog with its status, location in program files | {cell(starts)} |",
                f"| the same, location outside program files (the scan reads the protected-folder list) | {cell(judged)} |",
                f"| the protected-folder list read cold | {cell(firsts)} |",
                f"| the list read again in the same process, as Remove reads it | {cell(agains)} |"]
        if peaks:
            lines += [f"| peak working set of that process | {int(statistics.median(peaks))} KiB |"]
        if floor:
            lines += [f"| the floor: each settings file opened, the keys the list needs read, closed; each profile's "
                      f"folder listed and opened once | {cell(floors)} |",
                      f"| opening and closing the settings files alone | {cell(mounts)} |"]
            if floors and firsts:
                lines += ["", f"The list read cold takes {statistics.median(firsts) / statistics.median(floors):.2f}x the "
                          f"floor and {statistics.median(firsts) / statistics.median(mounts):.2f}x the opening of the "
                          "settings files alone (goal: within 1.3x the floor)."]
        return lines + ["", f"The list was {state}."]

    def scans(self):
        """The scan run cold in a fresh process, once per start-up run: its times in ms."""
        times = []
        for _ in range(self.args.startup_runs):
            _, done = self.wine(r"C:\bench\TreeBench.exe", "scan")
            fields = dict(kv.split("=") for kv in done.stdout.split())
            if fields.get("ok") == "1":
                times.append(float(fields["scan_ms"]))
        return times

    def report_sizes(self):
        out = ["### Executable size", ""]
        for exe in self.args.size_of:
            if Path(exe).is_file():
                size = Path(exe).stat().st_size
                out.append(f"- {exe}: {size} bytes ({size / 1024:.0f} KiB)")
        return out

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="build tree holding TreeBench.exe")
    parser.add_argument("--prefix", required=True, help="the bench's Wine prefix")
    parser.add_argument("--loader", required=True, help="Wine's loader for these executables")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="10000,50000")
    parser.add_argument("--startup-runs", type=int, default=10)
    parser.add_argument("--run-timeout", type=float, default=120.0,
                        help="seconds: a deletion still running then is ended and counted as not done")
    parser.add_argument("--repeat-limit", type=float, default=60.0,
                        help="seconds: a deletion slower than this is not repeated in its cell")
    parser.add_argument("--size-of", nargs="*", default=[])
    parser.add_argument("--measured", default="", help="which build is measured, and why")
    parser.add_argument("--output", required=True)
    parser.add_argument("--silent-servers", type=int, default=0,
                        help="measure only start-up with this many servers named in settings")
    parser.add_argument("--profiles", type=int, default=0,
                        help="measure only start-up with this many registered profiles")
    parser.add_argument("--real-profiles", type=int, default=0,
                        help="measure only start-up, the list and its floor with this many real-shaped profiles")
    parser.add_argument("--programs", type=int, default=0,
                        help="measure only start-up with this many registered programs, and with none beside it")
    args = parser.parse_args()

    bench = Bench(args)
    if args.silent_servers or args.profiles or args.programs or args.real_profiles:
        lines = (bench.run_silent_servers() if args.silent_servers else bench.run_profiles() if args.profiles
                 else bench.run_programs() if args.programs else bench.run_real_profiles())
        text = "\n".join(lines) + "\n"
        Path(args.output).write_text(text)
        print(text)
        return
    print("tree deletion:", flush=True)
    report = []
    if args.measured:
        report += ["Measured: " + args.measured + ".", ""]
    report += bench.report_trees(*bench.run_trees())
    print("start-up:", flush=True)
    report += [""] + bench.run_startup()
    report += [""] + bench.report_sizes()
    text = "\n".join(report) + "\n"
    Path(args.output).write_text(text)
    print(text)


if __name__ == "__main__":
    main()
