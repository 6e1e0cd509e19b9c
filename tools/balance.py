#!/usr/bin/env python3
"""The game's balance: the designers' curve, the configuration it makes, and the times a
player needs to reach each item.

  tools/balance.py --write-config        rewrite resources/Config/GameConfig.json from the curve
  tools/balance.py                       print the simulated times, with and without upgrades
  tools/balance.py --driver build/apps/lift_headless
                                         also play the game through the headless driver (no
                                         upgrades: a lift tap at the start of each waiting
                                         phase, a sale every ten lifts, each item bought as
                                         soon as it is affordable) and print the times it took

The curve: item i lifts round(2.2^i) strength; the price of item i+1 is what item i earns
in 50 * 1.5^i seconds of tapping without upgrades, so the first new item comes in about a
minute and each later one takes half as long again; upgrades (up to 2.5x faster lifts and
3.2x the sale) bring the whole list within an evening.
"""
import argparse, json, os, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONFIG = os.path.join(ROOT, "resources", "Config", "GameConfig.json")
NAMES = ["Dumbbell", "Kettlebell", "Barbell", "Tyre", "Anvil", "Barrel", "Boulder", "Motorbike",
         "Piano", "Car", "Cow", "Boat", "Bus", "Tank", "House", "Rocket"]
SPEED = [(1.0, 0), (0.9, 150), (0.8, 600), (0.72, 2500), (0.65, 10000), (0.58, 40000),
         (0.52, 160000), (0.46, 650000), (0.4, 2600000)]
EARN = [(1.0, 0), (1.2, 200), (1.4, 900), (1.65, 4000), (1.9, 18000), (2.2, 80000),
        (2.5, 350000), (2.8, 1500000), (3.2, 6500000)]
FRAME = 1 / 60
LIFT_FRAMES = 62  # the tap's frame, then the lifting phase of one second and one frame more


def curve():
    strength = [round(2.2 ** i) for i in range(len(NAMES))]
    price = [0]
    for i in range(len(NAMES) - 1):
        raw = 50 * 1.5 ** i * strength[i]
        price.append(int(round(raw, -1 if raw < 1000 else -2)))
    return strength, price


def write_config():
    strength, price = curve()
    config = {
        "timeWaiting": 1.0, "timeLifting": 1.0,
        "listItem": [{"id": i, "priceCoin": price[i], "strength": strength[i],
                      "obModel": "Models/" + n, "icon": "Icons/" + n} for i, n in enumerate(NAMES)],
        "strengthPerSizeBody": 20, "ratioScaleBody": 2.5,
        "listUpgradeLiftingSpeed": [{"value": v, "priceCoin": c} for v, c in SPEED],
        "listUpgradeEarningScale": [{"value": v, "priceCoin": c} for v, c in EARN],
    }
    with open(CONFIG, "w") as f:
        f.write(json.dumps(config, indent=2) + "\n")


def simulate(config, upgrades):
    """Seconds of play at which each item is bought (a sale after every lift)."""
    items = config["listItem"]
    speed, earn = config["listUpgradeLiftingSpeed"], config["listUpgradeEarningScale"]
    t, coins, item, ls, le, times = 0.0, 0, 0, 0, 0, {}
    while item < len(items) - 1:
        lift = speed[ls]["value"] if upgrades else config["timeLifting"]
        t += lift + 2 * FRAME
        coins += int(earn[le]["value"] * items[item]["strength"])
        if coins >= items[item + 1]["priceCoin"]:
            coins -= items[item + 1]["priceCoin"]
            item += 1
            times[item] = t
        if upgrades and item < len(items) - 1:
            for track in ("speed", "earn"):
                steps, level = (speed, ls) if track == "speed" else (earn, le)
                if level + 1 < len(steps):
                    cost = steps[level + 1]["priceCoin"]
                    if cost <= 0.3 * items[item + 1]["priceCoin"] and coins >= cost:
                        coins -= cost
                        if track == "speed":
                            ls += 1
                        else:
                            le += 1
    return times


def driver_times(driver, config):
    """Plays the no-upgrade strategy through the driver; answers the game time of each purchase."""
    items = config["listItem"]
    lines, coins, strength, item, lifts, buys = [], 0, 0, 0, 0, []
    while item < len(items) - 1:
        lines += ["tap GameController.btnLifting", f"frames {LIFT_FRAMES - 1}"]
        strength += items[item]["strength"]
        lifts += 1
        if lifts % 10 == 0 or coins + strength >= items[item + 1]["priceCoin"]:
            lines.append("tap GameController.btnSell")
            coins, strength = coins + strength, 0
        if coins >= items[item + 1]["priceCoin"]:
            lines += ["tap ViewNextItem.btnBuyCoin", "wait 0"]
            coins -= items[item + 1]["priceCoin"]
            item += 1
            buys.append(len(lines) - 1)
    lines += ["state", "quit"]
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([driver, "play", "--data-dir", data], input="\n".join(lines) + "\n",
                             capture_output=True, text=True, check=False).stdout.splitlines()
    answers = [json.loads(a) for a in out]
    if len(answers) != len(lines) or answers[-2].get("itemIdUsed") != len(items) - 1:
        sys.exit("balance: the driver's run did not go as planned: " + (answers[-2:] and json.dumps(answers[-2])))
    return {i + 1: answers[n]["t"] for i, n in enumerate(buys)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--write-config", action="store_true")
    parser.add_argument("--driver")
    args = parser.parse_args()
    if args.write_config:
        write_config()
    with open(CONFIG) as f:
        config = json.load(f)
    with_upgrades, without = simulate(config, True), simulate(config, False)
    played = driver_times(args.driver, config) if args.driver else {}
    print("| item | price | strength/lift | driver, no upgrades | simulated, no upgrades | simulated, with upgrades |")
    print("| --- | --- | --- | --- | --- | --- |")
    fmt = lambda s: "-" if s is None else f"{s / 60:.1f} min"
    for i in range(1, len(config["listItem"])):
        it = config["listItem"][i]
        print(f"| {i} {NAMES[i]} | {it['priceCoin']} | {it['strength']} | {fmt(played.get(i))} | "
              f"{fmt(without[i])} | {fmt(with_upgrades[i])} |")


if __name__ == "__main__":
    main()
