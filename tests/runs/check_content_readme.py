#!/usr/bin/env python3
"""Follows content/README.md's worked example as a game-maker would and checks that the enemy it
adds loads and fights (tests/runs/README.md).

    python3 tests/runs/check_content_readme.py [--bin build/dev/vellorin]

Copies the content folder, writes every file the example gives (a JSON block whose lead-in names
`clips/…`, `animators/…` or `templates/…` is that file), adds the example's object line to the
training arena where it says, runs its input script headless through VELLORIN_CONTENT and checks the
log: the hero's blows land on the new enemy and the enemy's blows land on the hero. Exits 0 or 1.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def example_blocks(readme):
    """(lead-in, JSON text) of every JSON block of the worked example, in order."""
    text = open(readme, encoding="utf-8").read()
    start = text.index("## How to add an enemy")
    end = text.index("\n## ", start + 1)
    blocks = []
    for lead, body in re.findall(r"\n(.*?)\n\s*```json\n(.*?)```", text[start:end], re.S):
        lines = [line[3:] if line.startswith("   ") else line for line in body.splitlines()]
        blocks.append((lead, "\n".join(lines)))
    return blocks


def follow(blocks, content, work):
    """Writes the example into the copy `content`; returns the input script's path and the enemy's name."""
    script, enemy = None, None
    for lead, body in blocks:
        json.loads(body if not body.rstrip().endswith(",") else body.rstrip()[:-1])  # every block is JSON
        named = re.findall(r"`((?:clips|animators|templates)/[A-Za-z0-9_]+\.json)`", lead)
        if named:
            with open(os.path.join(content, named[-1]), "w", encoding="utf-8") as f:
                f.write(body)
            if named[-1].startswith("templates/"):
                enemy = json.loads(body)["name"]
        elif "scenes/实战演练.json" in lead:
            scene = os.path.join(content, "scenes", "实战演练.json")
            text = open(scene, encoding="utf-8").read()
            at = text.index('{"template": "WaterSlime"')  # "next to the slimes' lines"
            text = text[:at] + body.strip() + "\n    " + text[at:]
            json.loads(text)
            with open(scene, "w", encoding="utf-8") as f:
                f.write(text)
        elif "fight.json" in lead:
            script = os.path.join(work, "fight.json")
            with open(script, "w", encoding="utf-8") as f:
                f.write(body)
    return script, enemy


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(root, "build", "dev", "vellorin"))
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="vellorin-readme-")
    try:
        content = os.path.join(work, "content")
        shutil.copytree(os.path.join(root, "content"), content)
        script, enemy = follow(example_blocks(os.path.join(root, "content", "README.md")), content, work)
        if not script or not enemy:
            print("check_content_readme: the worked example gives no template or no input script", file=sys.stderr)
            return 1
        log = os.path.join(work, "fight.jsonl")
        run = subprocess.run([os.path.abspath(args.bin), "--headless", "--scene", "实战演练", "--frames", "400",
                              "--input", script, "--log", log, "--data-dir", os.path.join(work, "data")],
                             env=dict(os.environ, VELLORIN_CONTENT=content), capture_output=True, text=True)
        if run.returncode != 0:
            print(f"check_content_readme: the example does not load:\n{run.stderr}", file=sys.stderr)
            return 1
        events = [json.loads(line) for line in open(log, encoding="utf-8")]
        hits = [e for e in events if e["event"] == "hit"]
        taken = [e for e in hits if e["target"] == enemy and e["attacker"].startswith("TrainingHero")]
        dealt = [e for e in hits if e["attacker"] == enemy and e["target"].startswith("TrainingHero")]
        problems = []
        if len(taken) < 2:
            problems.append(f"the hero's blows land on {enemy} {len(taken)} times, not at least twice")
        if not dealt:
            problems.append(f"{enemy} never hits the hero")
        elif any(e["element"] != "草" for e in dealt):
            problems.append(f"{enemy}'s blows are not of the grass element: {dealt[0]}")
        for p in problems:
            print(f"check_content_readme: {p}", file=sys.stderr)
        return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
