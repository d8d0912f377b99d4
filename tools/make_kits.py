#!/usr/bin/env python3
"""Writes the sixteen national kits as Textures/<kit>.png (the goalkeepers wear their side's kit).

    python3 tools/make_kits.py [--assets DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen.kit_painter import Kit, paint  # noqa: E402

# Kit names are the ones the team-selection screens store; colours are each side's usual
# shirt, shorts and socks.
KITS = {
    "uniform_argentina": Kit(("vstripes", "#75aadb", "#ffffff"), "#1b2a55", "#1b2a55", "#ffffff", "#75aadb", "#1b2a55", skin="#d9a47e"),
    "uniform_belgium": Kit(("plain", "#c8102e"), "#fdda24", "#c8102e", "#c8102e", "#111111", "#fdda24", skin="#8d5a3b"),
    "uniform_brazil": Kit(("plain", "#fedd00"), "#009739", "#002776", "#ffffff", "#009739", "#009739", skin="#a8704a"),
    "uniform_chile": Kit(("plain", "#d52b1e"), "#ffffff", "#0039a6", "#ffffff", "#d52b1e", "#ffffff", skin="#c68a62"),
    "uniform_colambia": Kit(("plain", "#fcd116"), "#003893", "#003893", "#ce1126", "#fcd116", "#003893", skin="#b07850"),
    "uniform_croatia": Kit(("checks", "#e30a17", "#ffffff"), "#171796", "#ffffff", "#171796", "#e30a17", "#171796", skin="#e0b08c", hair="#5a3a22"),
    "uniform_england": Kit(("plain", "#ffffff"), "#cf081f", "#0a1a4a", "#ffffff", "#0a1a4a", "#0a1a4a", skin="#e3b491", hair="#6b4a2b"),
    "uniform_france": Kit(("plain", "#1f3a93"), "#ffffff", "#ffffff", "#e1000f", "#1f3a93", "#ffffff", skin="#7a4a2e"),
    "uniform_germany": Kit(("chestband", "#ffffff", "#111111", "#dd0000", "#ffce00"), "#111111", "#111111", "#ffffff", "#111111", "#111111", skin="#e3b491", hair="#8a6a3a"),
    "uniform_italy": Kit(("plain", "#1a5ab4"), "#ffffff", "#ffffff", "#1a5ab4", "#ffffff", "#ffffff", skin="#d09a72"),
    "uniform_poland": Kit(("plain", "#ffffff"), "#dc143c", "#dc143c", "#ffffff", "#dc143c", "#dc143c", skin="#e3b491", hair="#7a5a38"),
    "uniform_portagal": Kit(("plain", "#9e1b32"), "#006600", "#006600", "#9e1b32", "#006600", "#f2c200", skin="#c68a62"),
    "uniform_spain": Kit(("plain", "#c60b1e"), "#ffc400", "#0b1f4b", "#0b1f4b", "#ffc400", "#ffc400", skin="#d09a72"),
    "uniform_switzerland": Kit(("plain", "#d52b1e"), "#ffffff", "#ffffff", "#d52b1e", "#ffffff", "#ffffff", skin="#dcae8a", badge="#ffffff"),
    "uniform_uraguway": Kit(("plain", "#5cbfeb"), "#111111", "#111111", "#111111", "#5cbfeb", "#111111", skin="#c68a62"),
    "uniform_wales": Kit(("plain", "#d30731"), "#00a651", "#d30731", "#ffffff", "#00a651", "#ffffff", skin="#e3b491", hair="#4a3020"),
}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    out = os.path.join(args.assets, "Textures")
    os.makedirs(out, exist_ok=True)
    for n, (name, kit) in enumerate(KITS.items()):
        paint(kit, seed=n).save(os.path.join(out, name + ".png"))
    print(f"kits: {len(KITS)} textures written")


if __name__ == "__main__":
    main()
