#!/usr/bin/env python3
"""The game's balance: the designers' curve, the configuration it makes, and the times a
player needs to reach each item.

  tools/balance.py --write-config        rewrite resources/Config/GameConfig.json from the curve
  tools/balance.py                       print the simulated times, with and without upgrades
  tools/balance.py --driver build/apps/lift_headless
                                         also play the game through the headless driver, and
                                         print the times it took beside the simulated ones:
                                         without upgrades (a lift tap at the start of each
                                         waiting phase, a sale every ten lifts, each item
                                         bought as soon as it is affordable) and with them (a
                                         sale after every lift and the upgrade steps bought
                                         through the upgrade popup as the simulation buys them)
  tools/balance.py --plot docs/balance.png
                                         also draw the minutes to each item, with and without
                                         upgrades, as a PNG (matplotlib: Debian's
                                         python3-matplotlib, run with the system's python3)

The curve: item i lifts round(2.2^i) strength; the price of item i+1 is what item i earns
in 50 * 1.5^i seconds of tapping without upgrades, so the first new item comes in about a
minute and each later one takes half as long again; upgrades (up to 2.5x faster lifts and
3.2x the sale) bring the whole list within an evening.
"""
import argparse, json, math, os, subprocess, sys, tempfile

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


def upgrades_to_buy(config, item, levels, coins):
    """The upgrade steps the strategy buys now: each track's next step when it costs at most
    0.3 of the next item and the coins cover it, lifting speed first. Answers the tracks
    bought and the coins left."""
    items = config["listItem"]
    bought = []
    for track, key in (("speed", "listUpgradeLiftingSpeed"), ("earn", "listUpgradeEarningScale")):
        steps = config[key]
        if item < len(items) - 1 and levels[track] + 1 < len(steps):
            cost = steps[levels[track] + 1]["priceCoin"]
            if cost <= 0.3 * items[item + 1]["priceCoin"] and coins >= cost:
                coins -= cost
                bought.append(track)
    return bought, coins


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
        if upgrades:
            bought, coins = upgrades_to_buy(config, item, {"speed": ls, "earn": le}, coins)
            ls += "speed" in bought
            le += "earn" in bought
    return times


def driver_times(driver, config):
    """Plays the no-upgrade strategy through the driver; answers the game time of each purchase."""
    items = config["listItem"]
    coins, strength, item, lifts, times = 0, 0, 0, 0, {}
    with tempfile.TemporaryDirectory() as data:
        play = Driver(driver, data)
        while item < len(items) - 1:
            play.tap("GameController.btnLifting")
            play(f"frames {LIFT_FRAMES - 1}")
            strength += items[item]["strength"]
            lifts += 1
            if lifts % 10 == 0 or coins + strength >= items[item + 1]["priceCoin"]:
                play.tap("GameController.btnSell")
                coins, strength = coins + strength, 0
            if coins >= items[item + 1]["priceCoin"]:
                play.tap("ViewNextItem.btnBuyCoin")
                coins -= items[item + 1]["priceCoin"]
                item += 1
                times[item] = play("wait 0")["t"]
        state = play("state")
        play.close()
    if state.get("itemIdUsed") != len(items) - 1:
        sys.exit("balance: the driver's run did not go as planned: " + json.dumps(state))
    return times


class Driver:
    """A running headless driver, one command in and one JSON answer out at a time."""

    def __init__(self, driver, data):
        # Straight to the game scene: the play is timed from the game's first frame.
        self.process = subprocess.Popen([driver, "play", "--data-dir", data, "--scene", "Game"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)

    def __call__(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            sys.exit(f"balance: the driver ended at '{command}'")
        answer = json.loads(line)
        if answer.get("ok") is False:
            sys.exit(f"balance: the driver refused '{command}': {answer.get('error')}")
        return answer

    def tap(self, name):
        """Taps `name`; a test ad over it is ended and a boost offer that popped up over it
        (every 90 s) is declined first, on real time only, so the game time the strategy
        takes stays as it was."""
        self.process.stdin.write(f"tap {name}\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline() or "{}")
        if answer.get("ok") is False and "covered" in answer.get("error", ""):
            self.decline_offers()
            return self(f"tap {name}")
        if answer.get("ok") is not True:
            sys.exit(f"balance: the driver refused 'tap {name}': {answer.get('error')}")
        return answer

    def decline_offers(self):
        state = self("state")
        if state.get("ads", {}).get("onScreen"):
            self("ads skip")  # game time stands still while an ad is up
            self("frames 2")
            state = self("state")
        offers = [p for p in state.get("popups", []) if p in ("PopupX2Speed", "PopupAutoClick")]
        if not offers:
            return
        self("timescale 0")
        self("wait 3.1")  # "No thanks" shows after 3 s of real time
        for popup in reversed(offers):
            self(f"tap {popup}.btnNoThanks")
        self("timescale 1")
        self("wait 0.3")  # the close animation

    def close(self):
        self("quit")
        self.process.wait()


def driver_times_with_upgrades(driver, config):
    """Plays the simulation's strategy with upgrades through the driver, buying the upgrade
    steps through the upgrade popup; answers the game time of each purchase."""
    items, speed = config["listItem"], config["listUpgradeLiftingSpeed"]
    times = {}
    with tempfile.TemporaryDirectory() as data:
        play = Driver(driver, data)
        state = play("state")
        while state["itemIdUsed"] < len(items) - 1:
            lift = speed[state["upgradeLiftingSpeed"]]["value"]
            play.tap("GameController.btnLifting")
            play(f"frames {math.ceil(lift * 60) + 2}")  # the lifting phase and a frame more
            play.tap("GameController.btnSell")
            state = play("state")
            item = state["itemIdUsed"]
            if state["coin"] >= items[item + 1]["priceCoin"]:
                play.tap("ViewNextItem.btnBuyCoin")
                times[item + 1] = play("wait 0")["t"]
                state = play("state")
                item = state["itemIdUsed"]
            levels = {"speed": state["upgradeLiftingSpeed"], "earn": state["upgradeEarningScale"]}
            bought, _ = upgrades_to_buy(config, item, levels, state["coin"])
            if bought:
                play.tap("GameController.btnUpgrade")
                play("wait 0.4")  # the show animation
                for track in bought:
                    play("tap PopupUpgrade." + ("btnUpgradeLiftingSpeedCoin" if track == "speed"
                                                else "btnUpgradeEarningScaleCoin"))
                play("tap PopupUpgrade.btnClose")
                play("wait 0.3")
                state = play("state")
                got = {"speed": state["upgradeLiftingSpeed"], "earn": state["upgradeEarningScale"]}
                if any(got[t] != levels[t] + 1 for t in bought):
                    sys.exit(f"balance: the upgrade popup did not raise {bought}: {got}")
        play.close()
    return times


def plot(path, config, curves):
    """Minutes to each item for each named series of purchase times, as a PNG."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit("balance: --plot needs matplotlib: install python3-matplotlib (scripts/setup.sh) "
                 "and run the tool with the system's /usr/bin/python3")
    names = [NAMES[i] for i in range(1, len(config["listItem"]))]
    fig, ax = plt.subplots(figsize=(9, 5), dpi=100)
    for label, times, style in curves:
        if times:
            xs = sorted(times)
            ax.plot([names[i - 1] for i in xs], [times[i] / 60 for i in xs], style, label=label)
    ax.set_yscale("log")
    ax.set_ylabel("minutes of play")
    ax.set_title("Minutes to each item")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend()
    plt.setp(ax.get_xticklabels(), rotation=45, ha="right")
    fig.tight_layout()
    fig.savefig(path)
    print(f"balance: plot saved to {path}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--write-config", action="store_true")
    parser.add_argument("--driver")
    parser.add_argument("--plot")
    args = parser.parse_args()
    if args.write_config:
        write_config()
    with open(CONFIG) as f:
        config = json.load(f)
    with_upgrades, without = simulate(config, True), simulate(config, False)
    played = driver_times(args.driver, config) if args.driver else {}
    played_up = driver_times_with_upgrades(args.driver, config) if args.driver else {}
    print("| item | price | strength/lift | driver, no upgrades | simulated, no upgrades "
          "| driver, with upgrades | simulated, with upgrades |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    fmt = lambda s: "-" if s is None else f"{s / 60:.1f} min"
    for i in range(1, len(config["listItem"])):
        it = config["listItem"][i]
        print(f"| {i} {NAMES[i]} | {it['priceCoin']} | {it['strength']} | {fmt(played.get(i))} | "
              f"{fmt(without[i])} | {fmt(played_up.get(i))} | {fmt(with_upgrades[i])} |")
    if args.plot:
        plot(args.plot, config, [("simulated, no upgrades", without, "o--"),
                                 ("simulated, with upgrades", with_upgrades, "s--"),
                                 ("driver, no upgrades", played, "o-"),
                                 ("driver, with upgrades", played_up, "s-")])


if __name__ == "__main__":
    main()
