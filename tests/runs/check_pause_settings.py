#!/usr/bin/env python3
"""Checks the pause-settings run: the stored settings and what the next start shows.

    python3 tests/runs/check_pause_settings.py DATA/settings.json STATE.json
"""
import json
import sys


def main(settings_path, state_path):
    with open(settings_path, encoding="utf-8") as f:
        stored = json.load(f)
    size = stored.get("Settings.UISize")
    volume = stored.get("Settings.MasterVolume")
    if size is None or not 60 <= size <= 100:
        sys.exit(f"the UI size was not stored near the slider's right end: {size}")
    if volume is None or not 0 <= volume <= 0.4:
        sys.exit(f"the master volume was not stored near the slider's left end: {volume}")
    with open(state_path, encoding="utf-8") as f:
        state = json.load(f)
    seen = {}
    for o in state["objects"]:
        if o["name"] in ("UISizeSlider", "VolumeSlider"):
            seen[o["name"]] = o["components"]["Slider"]["value"]
        if o["name"] == "HUD" and "CanvasScaler" in o["components"]:
            seen["width"] = o["components"]["CanvasScaler"]["referenceResolution"][0]
    expected = {"UISizeSlider": size, "VolumeSlider": volume, "width": 2000 - 10 * size}
    for key, value in expected.items():
        if key not in seen or abs(seen[key] - value) > 1e-3:
            sys.exit(f"the next start shows {key} = {seen.get(key)}, stored {value}")
    print(f"pause settings: UI size {size}, volume {volume:.3f}, reference width {seen['width']}")


if __name__ == "__main__":
    main(*sys.argv[1:3])
