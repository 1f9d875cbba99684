#!/usr/bin/env python3
"""The stage table of ./run test, with its critical path marked.

Reads the files a run leaves in its stage directory (tools/run/stages.sh):
  table  one line per stage: from, seconds, result, name, note, lane
  waits  one line per wait of a lane: lane, announcement, from, until, announcing lane, stage
  lanes  one line per lane: name, when it was started

The critical path is the chain of stages that decided when the run ended: the stage that
ends last, then before each stage on the chain what it could not start without. That is the
stage before it in its lane, unless the lane waited for another lane's announcement and that
came only after the lane was ready; then it is the stage that made the announcement. A lane's first
stage follows what ended last before the lane was started. The stages on the chain are
marked with * and the chain is printed below the table, with each wait that joined it.

    tools/stage_table.py STAGE_DIR TOTAL_SECONDS
"""

import sys
from dataclasses import dataclass
from pathlib import Path

# Times in the files are to a tenth of a second, and a lane looks for an announcement once a
# second: a stage that began within this much after something ended may have waited on it.
SLACK = 1.5


@dataclass
class Stage:
    begin: float
    seconds: float
    result: str
    name: str
    note: str
    lane: str

    @property
    def end(self) -> float:
        return self.begin + self.seconds


@dataclass
class Wait:
    lane: str
    what: str
    begin: float
    end: float
    by_lane: str
    by_stage: str


def read_lines(path: Path, fields: int) -> list[list[str]]:
    if not path.exists():
        return []
    rows = []
    for line in path.read_text(encoding="utf-8").splitlines():
        parts = line.split("\t")
        rows.append(parts + [""] * (fields - len(parts)))
    return rows


def read_stages(directory: Path) -> list[Stage]:
    return [
        Stage(float(r[0]), float(r[1]), r[2], r[3], r[4], r[5])
        for r in read_lines(directory / "table", 6)
    ]


def read_waits(directory: Path) -> list[Wait]:
    return [
        Wait(r[0], r[1], float(r[2]), float(r[3]), r[4], r[5])
        for r in read_lines(directory / "waits", 6)
    ]


def read_lanes(directory: Path) -> dict[str, float]:
    return {r[0]: float(r[1]) for r in read_lines(directory / "lanes", 2)}


def latest_ending(stages: list[Stage], before: float) -> Stage | None:
    """The stage that ended last by `before`, among those that began before it."""
    done = [s for s in stages if s.end <= before + SLACK and s.begin < before]
    return max(done, key=lambda s: s.end) if done else None


def critical_path(
    stages: list[Stage], waits: list[Wait], lanes: dict[str, float]
) -> list[tuple[Stage, Wait | None]]:
    """The chain from the first stage to the last one, each with the wait that led to it.
    Each step goes to a stage that began earlier, so the chain ends."""
    if not stages:
        return []
    current = max(stages, key=lambda s: s.end)
    chain: list[tuple[Stage, Wait | None]] = []
    joined_by: Wait | None = None
    while current is not None:
        chain.append((current, joined_by))
        joined_by = None
        own = [s for s in stages if s.lane == current.lane and s is not current]
        before = latest_ending(own, current.begin)
        after = before.end if before else lanes.get(current.lane, 0.0)
        # A wait in the gap before this stage joins the path when what it waited for ended
        # after the lane was ready: that, not the lane, decided when the stage began.
        candidates = []
        for wait in waits:
            if wait.lane != current.lane or not wait.by_stage:
                continue
            if not after - SLACK <= wait.end <= current.begin + SLACK:
                continue
            for s in stages:
                if s.lane == wait.by_lane and s.name == wait.by_stage and s.begin < current.begin:
                    candidates.append((s, wait))
        candidates = [(s, w) for s, w in candidates if after < s.end <= current.begin + SLACK]
        if candidates:
            current, joined_by = max(candidates, key=lambda c: c[0].end)
            continue
        if before is not None:
            current = before
        elif current.lane:
            outside = [s for s in stages if s.lane != current.lane]
            current = latest_ending(outside, min(lanes.get(current.lane, 0.0), current.begin))
        else:
            current = None
    chain.reverse()
    return chain


def main() -> int:
    directory, total = Path(sys.argv[1]), sys.argv[2]
    stages = sorted(read_stages(directory), key=lambda s: s.begin)
    chain = critical_path(stages, read_waits(directory), read_lanes(directory))
    on_path = {id(stage) for stage, _ in chain}
    width = max([34] + [len(s.name) for s in stages])
    print(f"\n  {'stage':<{width}} {'lane':<8} {'from':>8} {'seconds':>8}  {'result':<6}  note")
    for s in stages:
        mark = "*" if id(s) in on_path else " "
        print(
            f"{mark} {s.name:<{width}} {s.lane or '-':<8} {s.begin:>8.1f} {s.seconds:>8.1f}  "
            f"{s.result:<6}  {s.note}"
        )
    print(f"  {'the whole run (wall clock)':<{width}} {'':<8} {0.0:>8.1f} {float(total):>8.1f}")
    if chain:
        last = chain[-1][0]
        which = f"the {last.lane} lane's stages" if last.lane else "the run's own stages"
        print(
            f'critical path (*): {which} end last, with "{last.name}" at {last.end:.1f} s; '
            "each stage waited on the one before:"
        )
        for stage, wait in chain:
            waited = ""
            if wait is not None:
                waited = (
                    f"  (the {wait.lane} lane waited {wait.end - wait.begin:.0f} s for it, await "
                    f"{wait.what})"
                )
            print(f"  {stage.end:>8.1f}  {stage.lane or '-':<8} {stage.name}{waited}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
