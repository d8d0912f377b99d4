#!/usr/bin/env python3
"""Writes the images of the on-screen controls and menus under textures/ui/.

    python3 tools/make_ui.py [--assets DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import ui_images as ui  # noqa: E402

IMAGES = {
    "joystick_base": ui.joystick_base,
    "joystick_knob": ui.joystick_knob,
    "button_pass": lambda: ui.action_button("PASS", "#4dabf7", "#1864ab", ui._pass_icon),
    "button_shoot": lambda: ui.action_button("SHOOT", "#ff6b6b", "#c92a2a", ui._shoot_icon),
    "bar_shot": lambda: ui.bar("#ffe066", "#f03e3e"),
    "bar_stamina": lambda: ui.bar("#8ce99a", "#2b8a3e"),
    "panel": ui.panel,
    "button": ui.menu_button,
    "arrow_left": lambda: ui.arrow("left"),
    "arrow_right": lambda: ui.arrow("right"),
    "icon_pause": lambda: ui.icon("pause"),
    "icon_music": lambda: ui.icon("music"),
    "icon_sound": lambda: ui.icon("sound"),
    "icon_off": lambda: ui.icon("off"),
    "logo": ui.logo,
    "loading_back": lambda: ui.loading_bar("back"),
    "loading_fill": lambda: ui.loading_bar("fill"),
}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    out = os.path.join(args.assets, "textures", "ui")
    os.makedirs(out, exist_ok=True)
    for name, make in IMAGES.items():
        make().save(os.path.join(out, name + ".png"))
    print(f"ui: {len(IMAGES)} images written")


if __name__ == "__main__":
    main()
