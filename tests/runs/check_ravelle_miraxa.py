#!/usr/bin/env python3
"""Checks the run of the two drone heroes together (tests/runs/README.md): Ravelle启行's part with
check_ravelle.py's checks, Miraxa's part with check_miraxa.py's, and what joins them: the switch to
Miraxa after Ravelle's end skill, the switch back that spends one of Ravelle's charges on its entry,
and each hero's hits (its own, its drones', its shots', Ravelle's beams and rifts) landing while that
hero's part runs, the drones of both outliving nothing of the other's.

    python3 tests/runs/check_ravelle_miraxa.py ravelle-miraxa.jsonl
"""
import io
import json
import os
import sys
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_miraxa  # noqa: E402
import check_ravelle  # noqa: E402

RAVELLE, MIRAXA = check_ravelle.HERO, check_miraxa.HERO


def main(path):
    lines = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    problems, ravelle_hits = check_ravelle.check(lines)
    out = io.StringIO()
    with redirect_stdout(out):
        miraxa_failed = check_miraxa.main(path)
    if miraxa_failed:
        problems += ["Miraxa: " + p for p in out.getvalue().splitlines()]

    switches = [(e["from"], e["to"], e["frame"]) for e in lines if e["event"] == "switch"]
    if [(a, b) for a, b, _ in switches] != [(RAVELLE, MIRAXA), (MIRAXA, RAVELLE)]:
        problems.append("expected a switch to Miraxa and one back, got %s" % switches)
    else:
        to_miraxa, back = switches[0][2], switches[1][2]
        ends = [e["frame"] for e in lines if e["event"] == "transform_end" and e.get("hero") == RAVELLE]
        if not ends or ends[0] > to_miraxa:
            problems.append("Ravelle's mech had not ended before the switch to Miraxa")
        entries = [e for e in lines if e["event"] == "assist_entry" and e.get("hero") == RAVELLE]
        if [e["frame"] for e in entries] != [0, back] or entries[1]["charges"] != entries[0]["charges"] - 1:
            problems.append("the switch back did not spend a charge on Ravelle's entry: %s" % entries)
        # Each hero's blows and what it fired land while its part runs (a benched hero fires nothing
        # new; shots already flying may still land just after a switch).
        grace = 120
        for e in lines:
            if e["event"] != "hit":
                continue
            source = e.get("source", "")
            if source == MIRAXA and e["frame"] < to_miraxa:
                problems.append("a hit by Miraxa before she came in (frame %d)" % e["frame"])
                break
            if source == RAVELLE and to_miraxa + grace < e["frame"] < back:
                problems.append("a hit by Ravelle while Miraxa was on the field (frame %d, %s)"
                                % (e["frame"], e["attacker"]))
                break
        late = [e for e in lines if e["event"] == "hit" and e["frame"] > back
                and e["attacker"].startswith("Ravelle")]
        if not late:
            problems.append("no hit by Ravelle after it came back")

    for p in problems:
        print("check_ravelle_miraxa: " + p)
    if problems:
        return 1
    print("check_ravelle_miraxa: ok; Ravelle's hits %s; %s"
          % (", ".join("%s %d" % kv for kv in sorted(ravelle_hits.items())), out.getvalue().strip()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
