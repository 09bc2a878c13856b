#!/usr/bin/env python3
"""Checks the inventory run: what the log says was equipped, and the slots and the hero at the end.

    python3 tests/runs/check_inventory.py LOG.jsonl STATE.json
"""
import json
import sys

EQUIPS = [(63, "WeaponZhongyan"), (167, "WeaponMujian")]
SLOTS = {"MainSlot": "WeaponMujian", "Slot1": "WeaponQingfeng", "Slot2": "WeaponShuangyue",
         "Slot3": "WeaponZhongyan", "Slot4": "WeaponLeiming", "Slot5": "WeaponChiyan"}
ATTACK = 20 + 4  # Aerolin's base attack and the practice sword's


def main(log_path, state_path):
    with open(log_path, encoding="utf-8") as f:
        lines = [json.loads(line) for line in f if line.strip()]
    equips = [(e["frame"], e["weapon"]) for e in lines if e["event"] == "equip"]
    if equips != EQUIPS or any(e["hero"] != "Aerolin(Clone)" for e in lines if e["event"] == "equip"):
        sys.exit(f"the equips logged were {equips}, expected {EQUIPS} on Aerolin(Clone)")
    with open(state_path, encoding="utf-8") as f:
        state = json.load(f)
    slots, hero, panel, paused = {}, None, None, None
    for o in state["objects"]:
        c = o["components"]
        if "物品栏" in c:
            slots[o["name"]] = c["物品栏"]["Item"]
        if o["name"] == "Aerolin(Clone)":
            hero = c["Aerolin"]
        if o["name"] == "Inventory":
            panel = o["active"]
        if "gamemanager" in c:
            paused = c["gamemanager"]["gameStatus"]
    if slots != SLOTS:
        sys.exit(f"the slots end as {slots}, expected {SLOTS}")
    if hero is None or hero["Weapon"] != "WeaponMujian" or abs(hero["ATK"] - ATTACK) > 1e-3:
        sys.exit(f"the hero ends with {hero and (hero['Weapon'], hero['ATK'])}, expected WeaponMujian, {ATTACK}")
    if panel is not False or paused is not False:
        sys.exit(f"the panel should end hidden and the game running: active {panel}, paused {paused}")
    print(f"inventory: equipped {[w for _, w in equips]}, attack {hero['ATK']}, panel hidden, game running")


if __name__ == "__main__":
    main(*sys.argv[1:3])
