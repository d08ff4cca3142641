"""One launch of the game as a script, with the player's choices drawn from a
seeded random source: how many runs, what is picked, whether the shelter is
reached before the countdown, how many days, rations, the shooter range."""

# The kitchen counter: two tins and two bottles, each picked from where it lies.
KITCHEN = ["(-6,0.92,4.3)", "(-4.8,0.92,4.3)", "(-3.6,0.92,4.3)", "(-2.4,0.92,4.3)"]


def launch(rng):
    lines = ["# a generated launch", "frames 1"]
    if rng.random() < 0.1:
        lines += [rng.choice(["click Canvas/Menu/Main/Rate", "click Canvas/Menu/Main/MoreGames",
                              "click Canvas/Menu/Main/Privacy"]), "frames 2"]
    runs = rng.choices([1, 2, 3], weights=[6, 3, 1])[0]
    for _ in range(runs):
        if not run(rng, lines):
            break  # the player closed the game mid-run
    lines.append("frames 2")
    return "\n".join(lines) + "\n"


def run(rng, lines):
    """Appends one run from the menu; False when the launch ends in it."""
    if rng.random() < 0.2:
        lines += ["click Canvas/Menu/Main/Modes", "frames 2", "click Canvas/Menu/Modes/PlaySurvival"]
    else:
        lines.append("click Canvas/Menu/Main/Play")
    lines.append("wait 1")
    outcome = rng.choices(["shelter", "countdown", "quit"], weights=[70, 25, 5])[0]
    picked = [spot for spot in KITCHEN if rng.random() < 0.6]
    for spot in picked:
        lines += [f"set CharacterCapsule.transform.position {spot}", "wait 0.3",
                  "set Camera.transform.localPosition (0,0.6,0)", "frames 2", "press Pick", "frames 2"]
    if outcome == "quit":
        lines.append(f"wait {rng.uniform(1, 5):.1f}")
        return False
    if outcome == "countdown":
        # The last half second of the 60, not the whole minute.
        lines += ["set GameCanvas.timeLeft 0.5", "wait 1"]
        if rng.random() < 0.3:
            lines += ["click Canvas/PanelGameOver/ButtonRevive", "frames 2"]
        if rng.random() < 0.1:
            lines += ["click Canvas/PanelGameOver/ButtonRate", "frames 2"]
        lines += ["click Canvas/PanelGameOver/ButtonBack", "wait 1.5"]
        return True
    lines += ["place CharacterCapsule ahead ShelterCollider 0", "wait 0.5"]
    if picked:
        lines += ["click Canvas/ButtonPut", "frames 2"]
    lines += ["click Canvas/ButtonEnterShelter", "wait 1.5"]
    return shelter(rng, lines)


def shelter(rng, lines):
    days = rng.choices(range(1, 15), weights=[3, 4, 5, 8, 8, 6, 5, 8, 4, 3, 2, 3, 1, 1])[0]
    shooter_day = rng.randrange(days) if rng.random() < 0.2 else -1
    for day in range(days):
        for member in range(4):
            for ration in ("AddFood", "AddWater"):
                if rng.random() < 0.15:
                    lines.append(f"call PlayerStatus#{member}.{ration}")
        if day == shooter_day:
            lines += ["click Canvas/ButtonShooter", "wait 1.5", "wait 1"]
            if rng.random() < 0.8:
                lines += ["click Canvas/ButtonShelter", "wait 1.5"]
            else:
                lines += ["click Canvas/ButtonMenu", "wait 1.5"]
                return True
        lines += ["click Canvas/ButtonNextDay", "frames 2"]
    if rng.random() < 0.15:
        lines.append("wait 2")
        return False
    lines += ["click Canvas/ButtonHomeConfirmation", "frames 1", "click Canvas/PanelHomeConfirmation/ButtonYes",
              "wait 1.5"]
    return True
