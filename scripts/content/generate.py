#!/usr/bin/env python3
"""Writes the game's generated assets under assets/ (templates, layouts, windows,
materials, textures, clips, tables, settings). The output is committed: the build
never runs this. Run it after changing anything under scripts/content/.

  scripts/content/generate.py            regenerate
  scripts/content/generate.py --check    exit 1 if the committed assets are stale
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from inkgen import anims, characters, course, data, effects, layers, materials, models, pickups, sounds, ui_art, windows  # noqa: E402
from inkgen.model import comp  # noqa: E402
from inkgen.out import Output  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the files on disk instead of writing")
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
    args = ap.parse_args()
    out = Output(os.path.normpath(args.assets), check=args.check)

    layers.write(out)
    materials.write(out)
    models.write(out)
    ui_art.write(out)
    anims.write(out)
    pickups.write(out)
    effects.write(out)
    # Off until the robbing run, when the game turns it on with speed 5.
    out.json("Prefab/SoldierItem.json", characters.soldier(
        comp("NavMeshAgent", enabled=False, speed=5.0, acceleration=20.0, angularSpeed=720.0, autoBraking=True)))
    out.json("Prefab/EnemyItem.json", characters.enemy())
    out.json("Prefab/Boss.json", characters.boss())
    course.write(out)
    windows.write(out)
    data.write(out)
    sounds.write(out)

    if args.check:
        if out.stale:
            print("stale generated assets (run scripts/content/generate.py):")
            for f in out.stale:
                print("  " + f)
            return 1
        print("%d generated assets are up to date" % len(out.written))
        return 0
    print("wrote %d assets under %s" % (len(out.written), out.root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
