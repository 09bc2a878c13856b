#!/usr/bin/env python3
"""Checks the log of tests/runs/tolvane-corwen.json (see tests/runs/README.md): Tolvane's switch
parry, both forms' chains, skill, jump attacks, dash, transformation and meteor rain; Corwen's
combo, jump attack, skill and ultimate; hits by each hero, by Tolvane's meteors and huge meteor and
by Corwen's firebird; and that neither hero falls.

    python3 tests/runs/check_tolvane_corwen.py tolvane-corwen.jsonl
"""
import json
import sys

TOLVANE, CORWEN = "Tolvane(Clone)", "Corwen(Clone)"


def load(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def moves(lines, hero):
    return [e for e in lines if e.get("event") == "move" and e.get("hero") == hero]


def first(lines, pred, after=-1):
    return next((e for e in lines if e["frame"] > after and pred(e)), None)


def in_order(seq, names):
    """The frames at which `names` are found one after another in `seq` (a subsequence), or None."""
    frames, i = [], 0
    for e in seq:
        if i < len(names) and e["move"] == names[i]:
            frames.append(e["frame"])
            i += 1
    return frames if i == len(names) else None


def hits(lines, attacker, since=-1, until=10 ** 9):
    return [e for e in lines if e.get("event") == "hit" and e.get("attacker") == attacker and since <= e["frame"] <= until]


def main(path):
    lines = load(path)
    errors = []

    def need(cond, what):
        if not cond:
            errors.append(what)

    tol, cor = moves(lines, TOLVANE), moves(lines, CORWEN)
    normal = [e for e in tol if not e["transformed"]]
    transformed = [e for e in tol if e["transformed"]]

    # The switch parry: the switch into Tolvane while the golem's slam is on its way, the slam parried.
    sp = first(lines, lambda e: e.get("event") == "switch_parry" and e.get("hero") == TOLVANE)
    need(sp and not sp["transformed"], "a switch parry into Tolvane in the normal form")
    if sp:
        need(first(lines, lambda e: e.get("event") == "switch" and e.get("to") == TOLVANE and e["frame"] == sp["frame"]),
             "the switch parry comes with the switch into Tolvane")
        parry = first(lines, lambda e: e.get("event") == "parry" and e.get("hero") == TOLVANE, sp["frame"] - 1)
        need(parry and parry["frame"] - sp["frame"] <= 60 and parry.get("attacker") == "TrainingGolem",
             "the golem's slam is parried within a second of the switch")
    need(not [e for e in lines if e.get("event") == "hit" and e.get("attacker") == "TrainingGolem"],
         "no golem slam lands on a hero")

    chain = in_order(normal, ["TolvaneAttack2", "TolvaneAttack3", "TolvaneStab", "TolvaneSmash", "TolvaneSpinAttack",
                              "TolvaneSpinAttack2"])
    need(chain, "Tolvane's six-step chain in order")
    if chain:
        need(hits(lines, TOLVANE, chain[0], chain[-1] + 60), "Tolvane's chain lands blows")
    need(sum(e["move"] == "TolvaneAttack" for e in normal) >= 3, "Tolvane's skill three times (the Ember for the ultimate)")
    after_chain = [e for e in normal if chain and e["frame"] > chain[-1]]
    need(in_order(after_chain, ["TolvaneJump", "TolvaneSpinAttack", "TolvaneSmash", "TolvaneLand"]),
         "a jump, the air spin and the air smash after the chain")
    need(in_order(normal, ["TolvaneDash"]), "Tolvane's dash")

    need(in_order(cor, ["A 0", "A 1", "A 2", "A 3"]), "Corwen's four-step combo")
    need(in_order(cor, ["JA", "JA1"]), "Corwen's jump attack and its slam")
    need(in_order(cor, ["E 1", "E 2"]), "Corwen's fire cuts")
    ult = in_order(cor, ["ULT"])
    need(ult, "Corwen's ultimate")
    need(hits(lines, CORWEN), "hits by Corwen")
    if ult:
        after = first(lines, lambda e: e.get("event") == "switch" and e.get("from") == CORWEN, ult[0])
        need(hits(lines, "CorwenFirebird(Clone)", ult[0], after["frame"] if after else 10 ** 9),
             "the firebirds of Corwen's ultimate land")

    # Ember, as each move line carries it: +1 for the parry, +2 a skill, 12 spent on the ultimate.
    def ember_at(pred, later=0):  # on the line before the first match, and `later` lines after it
        i = next((k for k, e in enumerate(tol) if pred(e)), None)
        return (tol[i - 1]["ember"], tol[i + later]["ember"]) if i and i + later < len(tol) else (None, None)
    if sp:
        before, after = ember_at(lambda e: e["frame"] > sp["frame"] + 20)
        need(after == before + 1, "the switch parry gives 1 Ember (%s -> %s)" % (before, after))
    before, after = ember_at(lambda e: e["move"] == "TolvaneAttack", 1)  # added after the clip starts
    need(after == before + 2, "a skill gives 2 Ember (%s -> %s)" % (before, after))
    before, after = ember_at(lambda e: e["move"] == "Tolvane变身")
    need(before is not None and before >= 12 and after == before - 12,
         "the ultimate takes 12 of at least 12 Ember (%s -> %s)" % (before, after))

    form = first(lines, lambda e: e.get("event") == "transform" and e.get("hero") == TOLVANE)
    need(in_order(normal, ["Tolvane变身"]) and form, "Tolvane's ultimate transforms it")
    need(in_order(transformed, ["Dusthane入场", "DusthaneJump", "DusthaneAbility", "DusthaneAbility2", "DusthaneAbility3",
                                "DusthaneAttack2", "DusthaneAttack3", "DusthaneAttack"]),
         "the transformed entrance, jump, meteor skill, rain and three-step chain")
    rain = first(lines, lambda e: e.get("event") == "meteor_rain" and e.get("hero") == TOLVANE)
    need(rain and form and rain["frame"] > form["frame"], "the meteor rain while transformed")
    if form:
        need(hits(lines, "TolvaneMeteorite(Clone)", form["frame"]), "Tolvane's meteors land")
        need(all(e["source"] == TOLVANE for e in hits(lines, "TolvaneMeteorite(Clone)")), "the meteors are Tolvane's")
        finisher = first(transformed, lambda e: e["move"] == "DusthaneAttack")
        need(finisher and hits(lines, "TolvaneHugeMeteorite(Clone)", finisher["frame"]),
             "the huge meteor of the transformed finisher lands")
    need(hits(lines, TOLVANE), "hits by Tolvane")

    for hero in (TOLVANE, CORWEN):
        need(not first(lines, lambda e: e.get("event") == "death" and e.get("target") == hero), hero + " does not fall")

    for e in errors:
        print("FAIL:", e)
    if errors:
        return 1
    print("tolvane-corwen: ok (%d Tolvane moves, %d Corwen moves, %d hits)" %
          (len(tol), len(cor), sum(e.get("event") == "hit" for e in lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
