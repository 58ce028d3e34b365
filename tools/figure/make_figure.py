#!/usr/bin/env python3
"""Builds assets/figure/figure.json: the fortune-teller's bones, her parts and her clips.

The figure is seated behind the table, facing +z, her origin on the floor (the scene places it
at about (0, 0, 0.05)). The table top is at y = 0.92, so hands resting on the cloth have their
wrists at about y = 0.945.

Clips are written as keyframes of whole poses. A pose gives the torso and head as Euler angles
(degrees, rotation about Z, then X, then Y, as the runtime composes them) and each arm by where
its wrist should be, in the figure's own space, with a hint for the elbow and the directions of
the palm and the fingers. A two-bone solver turns that into the shoulder, elbow and wrist
rotations, so a hand put on the cloth stays on the cloth whatever the torso does. The output is
deterministic: running this again gives the same file.

Usage: tools/figure/make_figure.py [OUTPUT]   (default: assets/figure/figure.json)
"""

import json
import math
import os
import sys

# --- small vector and quaternion helpers (w, x, y, z) -------------------------------------

def add(a, b): return tuple(x + y for x, y in zip(a, b))
def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def scale(a, s): return tuple(x * s for x in a)
def dot(a, b): return sum(x * y for x, y in zip(a, b))
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))
def normalize(a):
    n = length(a)
    return scale(a, 1.0 / n) if n > 1e-12 else a


def q_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def q_conj(q): return (q[0], -q[1], -q[2], -q[3])


def q_rotate(q, v):
    r = q_mul(q_mul(q, (0.0,) + tuple(v)), q_conj(q))
    return r[1:]


def q_axis_angle(axis, degrees):
    h = math.radians(degrees) * 0.5
    ax = normalize(axis)
    return (math.cos(h),) + scale(ax, math.sin(h))


def q_euler(e):
    """Rotation about Z, then X, then Y (fixed axes): q = qY * qX * qZ."""
    x, y, z = e
    return q_mul(q_axis_angle((0, 1, 0), y), q_mul(q_axis_angle((1, 0, 0), x), q_axis_angle((0, 0, 1), z)))


def q_from_axes(x_axis, y_axis, z_axis):
    """The rotation whose columns are the given orthonormal axes."""
    m00, m10, m20 = x_axis
    m01, m11, m21 = y_axis
    m02, m12, m22 = z_axis
    trace = m00 + m11 + m22
    if trace > 0:
        s = math.sqrt(trace + 1.0) * 2
        q = (0.25 * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s)
    elif m00 > m11 and m00 > m22:
        s = math.sqrt(1.0 + m00 - m11 - m22) * 2
        q = ((m21 - m12) / s, 0.25 * s, (m01 + m10) / s, (m02 + m20) / s)
    elif m11 > m22:
        s = math.sqrt(1.0 + m11 - m00 - m22) * 2
        q = ((m02 - m20) / s, (m01 + m10) / s, 0.25 * s, (m12 + m21) / s)
    else:
        s = math.sqrt(1.0 + m22 - m00 - m11) * 2
        q = ((m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25 * s)
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def q_json(q):
    w, x, y, z = q
    if w < 0:
        w, x, y, z = -w, -x, -y, -z
    return [round(x, 5), round(y, 5), round(z, 5), round(w, 5)]


# --- the figure ------------------------------------------------------------------------------

HIPS_Y = 0.58
UPPER_ARM = 0.27
FOREARM = 0.24

BONES = [
    ("root", None, (0, 0, 0)),
    ("hips", "root", (0, HIPS_Y, -0.05)),
    ("spine", "hips", (0, 0.12, 0)),
    ("chest", "spine", (0, 0.17, 0)),
    ("neck", "chest", (0, 0.16, 0.0)),
    ("head", "neck", (0, 0.07, 0.01)),
    ("clavicle_l", "chest", (0.03, 0.15, 0)),
    ("shoulder_l", "clavicle_l", (0.15, 0, 0)),
    ("elbow_l", "shoulder_l", (0, -UPPER_ARM, 0)),
    ("hand_l", "elbow_l", (0, -FOREARM, 0)),
    ("clavicle_r", "chest", (-0.03, 0.15, 0)),
    ("shoulder_r", "clavicle_r", (-0.15, 0, 0)),
    ("elbow_r", "shoulder_r", (0, -UPPER_ARM, 0)),
    ("hand_r", "elbow_r", (0, -FOREARM, 0)),
]
PARENT = {name: parent for name, parent, _ in BONES}
OFFSET = {name: offset for name, _, offset in BONES}

ROBE = "#2b1d4f"
ROBE_LIGHT = "#3a2966"
SHAWL = "#1f5a62"
GOLD = "#b08a30"
SKIN = "#c89472"
SCARF = "#4a1d5e"
HAIR = "#2a1810"
DARK = "#1a0f0a"
LIPS = "#8a3b3b"


def part(name, bone, shape, size, position=(0, 0, 0), color=ROBE, rotation=None, segments=8):
    p = {"name": name, "bone": bone, "shape": shape, "size": [round(s, 4) for s in size],
         "position": [round(c, 4) for c in position], "color": color, "segments": segments}
    if rotation is not None:
        p["rotation"] = q_json(q_euler(rotation))
    return p


def build_parts():
    parts = [
        # The robe falls from the waist to the floor over the chair and the legs.
        part("skirt", "hips", "cylinder", (0.34, HIPS_Y + 0.12, 0.17), (0, -HIPS_Y, 0.02), ROBE, segments=10),
        part("waist", "spine", "sphere", (0.155, 0.13, 0.12), (0, 0.02, 0), ROBE, segments=8),
        part("sash", "spine", "cylinder", (0.158, 0.035, 0.158), (0, -0.03, 0), GOLD, segments=10),
        part("torso", "chest", "sphere", (0.165, 0.17, 0.115), (0, 0.04, 0), ROBE, segments=8),
        # The shawl over the shoulders, its ends down the front, its point down the back.
        part("shawl", "chest", "sphere", (0.205, 0.075, 0.135), (0, 0.14, -0.005), SHAWL, segments=10),
        part("shawl_end_l", "chest", "box", (0.06, 0.22, 0.025), (0.075, 0.02, 0.11), SHAWL, rotation=(8, 0, 6)),
        part("shawl_end_r", "chest", "box", (0.06, 0.22, 0.025), (-0.075, 0.02, 0.11), SHAWL, rotation=(8, 0, -6)),
        part("fringe_l", "chest", "box", (0.062, 0.02, 0.027), (0.084, -0.09, 0.125), GOLD, rotation=(8, 0, 6)),
        part("fringe_r", "chest", "box", (0.062, 0.02, 0.027), (-0.084, -0.09, 0.125), GOLD, rotation=(8, 0, -6)),
        part("shawl_back", "chest", "box", (0.28, 0.26, 0.03), (0, 0.0, -0.105), SHAWL, rotation=(-6, 0, 0)),
        part("neck", "neck", "cylinder", (0.045, 0.09, 0.042), (0, -0.02, 0), SKIN, segments=8),
        part("head", "head", "sphere", (0.085, 0.105, 0.095), (0, 0.09, 0.01), SKIN, segments=10),
        part("nose", "head", "sphere", (0.012, 0.022, 0.016), (0, 0.078, 0.102), SKIN, segments=6),
        part("eye_l", "head", "sphere", (0.013, 0.007, 0.006), (0.031, 0.102, 0.092), DARK, segments=6),
        part("eye_r", "head", "sphere", (0.013, 0.007, 0.006), (-0.031, 0.102, 0.092), DARK, segments=6),
        part("brow_l", "head", "box", (0.03, 0.005, 0.006), (0.032, 0.119, 0.094), HAIR, rotation=(0, 0, 8)),
        part("brow_r", "head", "box", (0.03, 0.005, 0.006), (-0.032, 0.119, 0.094), HAIR, rotation=(0, 0, -8)),
        part("mouth", "head", "box", (0.032, 0.007, 0.006), (0, 0.047, 0.094), LIPS),
        # Dark hair under a purple headscarf with a band of gold coins across the brow.
        part("hair", "head", "box", (0.17, 0.24, 0.05), (0, 0.02, -0.06), HAIR, rotation=(-4, 0, 0)),
        part("hair_l", "head", "sphere", (0.022, 0.07, 0.045), (0.074, 0.06, -0.03), HAIR, segments=6),
        part("hair_r", "head", "sphere", (0.022, 0.07, 0.045), (-0.074, 0.06, -0.03), HAIR, segments=6),
        part("scarf", "head", "sphere", (0.097, 0.075, 0.103), (0, 0.15, -0.004), SCARF, segments=10),
        part("scarf_tail", "head", "box", (0.13, 0.17, 0.03), (0, 0.06, -0.095), SCARF, rotation=(-10, 0, 0)),
        part("earring_l", "head", "sphere", (0.011, 0.011, 0.011), (0.087, 0.045, 0.0), GOLD, segments=6),
        part("earring_r", "head", "sphere", (0.011, 0.011, 0.011), (-0.087, 0.045, 0.0), GOLD, segments=6),
    ]
    for i in range(5):
        a = math.radians(-40 + i * 20)
        parts.append(part("coin_%d" % i, "head", "sphere", (0.009, 0.009, 0.004),
                          (math.sin(a) * 0.092, 0.128 - abs(i - 2) * 0.004, math.cos(a) * 0.092 + 0.012),
                          GOLD, segments=6))
    for side, sx in (("l", 1), ("r", -1)):
        parts += [
            part("upper_sleeve_" + side, "shoulder_" + side, "cylinder", (0.052, UPPER_ARM + 0.02, 0.06),
                 (0, -UPPER_ARM, 0), ROBE),
            part("shoulder_cap_" + side, "shoulder_" + side, "sphere", (0.065, 0.06, 0.065), (0, -0.01, 0), ROBE),
            part("lower_sleeve_" + side, "elbow_" + side, "cylinder", (0.066, 0.2, 0.05), (0, -0.2, 0),
                 ROBE_LIGHT, segments=9),
            part("cuff_" + side, "elbow_" + side, "cylinder", (0.06, 0.014, 0.06), (0, -0.205, 0), GOLD, segments=9),
            part("wrist_" + side, "elbow_" + side, "cylinder", (0.028, 0.06, 0.03), (0, -FOREARM, 0), SKIN),
            # The hand: fingers along -y, palm on the -z side, thumb toward the body's middle.
            part("palm_" + side, "hand_" + side, "box", (0.062, 0.08, 0.028), (0, -0.048, 0), SKIN),
            part("fingers_" + side, "hand_" + side, "box", (0.058, 0.055, 0.02), (0, -0.115, 0.003), SKIN,
                 rotation=(6, 0, 0)),
            part("thumb_" + side, "hand_" + side, "box", (0.02, 0.05, 0.02), (-sx * 0.043, -0.045, -0.012), SKIN,
                 rotation=(0, 0, sx * 25)),
        ]
    return parts


# --- poses -------------------------------------------------------------------------------------

TORSO_BONES = ["root", "hips", "spine", "chest", "neck", "head", "clavicle_l", "clavicle_r"]


def world_frames(rotations):
    """Position and rotation of every bone in figure space for local rotations by name."""
    frames = {}
    for name, parent, offset in BONES:
        q_local = rotations.get(name, (1.0, 0.0, 0.0, 0.0))
        if parent is None:
            frames[name] = (offset, q_local)
        else:
            pp, pq = frames[parent]
            frames[name] = (add(pp, q_rotate(pq, offset)), q_mul(pq, q_local))
    return frames


def solve_arm(side, arm, frames):
    """Local rotations of shoulder, elbow and hand for an arm spec, given the torso's frames."""
    clavicle_pos, clavicle_q = frames["clavicle_" + side]
    shoulder = add(clavicle_pos, q_rotate(clavicle_q, OFFSET["shoulder_" + side]))
    wrist = arm["wrist"]
    to_target = sub(wrist, shoulder)
    d = length(to_target)
    reach = UPPER_ARM + FOREARM
    if d > reach - 1e-4:
        raise SystemExit("the %s wrist at %s is out of reach (%.3f > %.3f)" % (side, wrist, d, reach))
    d = max(d, abs(UPPER_ARM - FOREARM) + 1e-3)
    direction = normalize(to_target)
    pole = normalize(arm.get("pole", (0.3 if side == "l" else -0.3, -1.0, -0.4)))
    pole_perp = normalize(sub(pole, scale(direction, dot(pole, direction))))
    cos_a = (UPPER_ARM ** 2 + d * d - FOREARM ** 2) / (2 * UPPER_ARM * d)
    a = math.acos(max(-1.0, min(1.0, cos_a)))
    upper = add(scale(direction, math.cos(a)), scale(pole_perp, math.sin(a)))
    elbow = add(shoulder, scale(upper, UPPER_ARM))
    fore = normalize(sub(wrist, elbow))

    # Upper arm: its -y runs to the elbow and the elbow bends toward its +z, as at rest.
    bend = sub(fore, scale(upper, dot(fore, upper)))
    z_upper = normalize(bend) if length(bend) > 1e-4 else normalize(cross((1, 0, 0), upper))
    y_upper = scale(upper, -1)
    x_upper = cross(y_upper, z_upper)
    q_upper = q_from_axes(x_upper, y_upper, z_upper)

    def frame_along(axis, palm):
        """A frame whose -y runs along `axis` and whose -z faces `palm` as nearly as it can."""
        p = sub(palm, scale(axis, dot(palm, axis)))
        if length(p) < 1e-4:
            p = sub((0, -1, 0), scale(axis, dot((0, -1, 0), axis)))
        z = scale(normalize(p), -1)
        y = scale(axis, -1)
        return q_from_axes(cross(y, z), y, z)

    palm = normalize(arm.get("palm", (0, -1, 0)))
    fingers = normalize(arm.get("fingers", fore))
    q_fore = frame_along(fore, palm)
    q_hand = frame_along(fingers, palm)
    return {
        "shoulder_" + side: q_mul(q_conj(clavicle_q), q_upper),
        "elbow_" + side: q_mul(q_conj(q_upper), q_fore),
        "hand_" + side: q_mul(q_conj(q_fore), q_hand),
    }


def solve_pose(spec):
    rotations = {name: q_euler(spec.get(name, (0, 0, 0))) for name in TORSO_BONES}
    frames = world_frames(rotations)
    for side in ("l", "r"):
        rotations.update(solve_arm(side, spec["arm_" + side], frames))
    return rotations


def mirror(arm):
    """The other arm's spec: x flipped."""
    out = {}
    for k, v in arm.items():
        out[k] = (-v[0], v[1], v[2])
    return out


def arms(left, right=None):
    return {"arm_l": left, "arm_r": right if right is not None else mirror(left)}


def pose(base=None, **changes):
    p = dict(base or {})
    p.update(changes)
    return p


# Figure-space directions (the figure faces +z).
DOWN = (0, -1, 0)
UP = (0, 1, 0)
FORWARD = (0, 0, 1)

ON_TABLE = 0.945   # wrist height of a hand lying on the cloth

REST_HANDS = arms({"wrist": (0.11, ON_TABLE, 0.26), "palm": DOWN, "fingers": (-0.35, -0.1, 1)})
TABLE_HANDS = arms({"wrist": (0.2, ON_TABLE, 0.34), "palm": DOWN, "fingers": (-0.15, -0.05, 1)})


def breathing(t, seconds, amount=1.2):
    return amount * math.sin(2 * math.pi * t / seconds)


def clip_idle():
    seconds = 4.0
    keys = []
    for i in range(9):
        t = seconds * i / 8
        sway = math.sin(2 * math.pi * t / seconds)
        look = math.sin(2 * math.pi * t / seconds * 2 + 0.6)
        keys.append((t, pose(REST_HANDS, spine=(2 + breathing(t, seconds, 0.8), sway * 1.5, 0),
                             chest=(breathing(t, seconds, 1.2), 0, sway * 1.0),
                             head=(-4 + look * 1.5, sway * 6, -sway * 2))))
    return seconds, keys


def clip_idle_mesa():
    # Resting at the table: leaning in, both hands flat on the cloth, eyes on the cards.
    seconds = 4.0
    keys = []
    for i in range(9):
        t = seconds * i / 8
        b = breathing(t, seconds, 1.0)
        drift = math.sin(2 * math.pi * t / seconds)
        keys.append((t, pose(TABLE_HANDS, spine=(9 + b, 0, 0), chest=(4 + b * 0.6, drift * 2, 0),
                             neck=(6, 0, 0), head=(10, drift * 5, drift * 1.5))))
    return seconds, keys


def clip_2manos():
    # Two hands gathering the cards: a wide sweep in from both sides, then squaring the deck.
    seconds = 2.4
    wide = arms({"wrist": (0.36, ON_TABLE + 0.01, 0.34), "palm": (-0.6, -1, 0), "fingers": (-0.6, -0.1, 1)})
    mid = arms({"wrist": (0.2, ON_TABLE + 0.015, 0.38), "palm": (-0.8, -0.6, 0), "fingers": (-0.3, -0.1, 1)})
    close = arms({"wrist": (0.07, ON_TABLE + 0.02, 0.38), "palm": (-1, -0.3, 0), "fingers": (-0.1, -0.1, 1)})
    up = arms({"wrist": (0.07, ON_TABLE + 0.06, 0.37), "palm": (-1, -0.3, 0), "fingers": (-0.1, -0.3, 1)})
    lean = {"spine": (12, 0, 0), "chest": (5, 0, 0), "neck": (6, 0, 0), "head": (14, 0, 0)}
    keys = [
        (0.0, pose(dict(lean, **wide))),
        (0.5, pose(dict(lean, **mid), spine=(13, 0, 0))),
        (0.9, pose(dict(lean, **close), spine=(13, 0, 0))),
        (1.2, pose(dict(lean, **up))),
        (1.45, pose(dict(lean, **close))),
        (1.7, pose(dict(lean, **up))),
        (1.95, pose(dict(lean, **close))),
        (seconds, pose(dict(lean, **wide))),
    ]
    return seconds, keys


def clip_rezando():
    # Praying: palms pressed together before the chest, head bowed, a slow rocking.
    seconds = 3.0
    hands = arms({"wrist": (0.028, 0.99, 0.2), "palm": (-1, 0, 0), "fingers": (0, 1, 0.35),
                  "pole": (0.6, -1, -0.2)})
    keys = []
    for i in range(7):
        t = seconds * i / 6
        rock = math.sin(2 * math.pi * t / seconds)
        keys.append((t, pose(hands, spine=(4 + rock * 2.5, 0, 0), chest=(2 + rock, 0, 0), neck=(10, 0, 0),
                             head=(16 + rock * 3, 0, 0))))
    return seconds, keys


def clip_pensando():
    # Thinking: the right hand under the chin, its fingers curled up in front of it, the elbow
    # out to the side; the left hand rests on the cloth near her edge of the table, clear of the
    # right arm and of the cards laid out; head tilted.
    seconds = 4.0
    right = {"wrist": (-0.04, 1.035, 0.19), "palm": (0.2, -0.2, 1), "fingers": (0.3, 0.55, 0.5),
             "pole": (-0.9, -1, 0.1)}
    left = {"wrist": (0.26, ON_TABLE, 0.2), "palm": DOWN, "fingers": (-1, -0.05, 0.3)}
    keys = []
    for i in range(9):
        t = seconds * i / 8
        s = math.sin(2 * math.pi * t / seconds)
        keys.append((t, {"spine": (6, 0, 0), "chest": (2 + breathing(t, seconds), -6, 0),
                         "neck": (4, 0, 0), "head": (-6 + s * 3, 12 + s * 2, 10),
                         "arm_l": left, "arm_r": right}))
    return seconds, keys


def clip_yes():
    # Nodding yes three times, then a contented stillness.
    seconds = 3.2
    base = pose(REST_HANDS, spine=(3, 0, 0), chest=(0, 0, 0))
    keys = [(0.0, pose(base, head=(0, 0, 0)))]
    for k in range(3):
        t0 = 0.15 + k * 0.55
        keys.append((t0 + 0.25, pose(base, head=(18, 0, 0), neck=(5, 0, 0))))
        keys.append((t0 + 0.5, pose(base, head=(-4, 0, 0), neck=(0, 0, 0))))
    keys.append((2.2, pose(base, head=(6, 0, 3), chest=(1, 0, 0))))
    keys.append((seconds, pose(base, head=(0, 0, 0))))
    return seconds, keys


def clip_no():
    # Shaking the head no three times, then stillness.
    seconds = 3.2
    base = pose(REST_HANDS, spine=(3, 0, 0))
    keys = [(0.0, pose(base, head=(2, 0, 0)))]
    for k in range(3):
        t0 = 0.1 + k * 0.5
        keys.append((t0 + 0.18, pose(base, head=(4, 24, 0), neck=(0, 6, 0))))
        keys.append((t0 + 0.43, pose(base, head=(4, -24, 0), neck=(0, -6, 0))))
    keys.append((2.0, pose(base, head=(6, 0, 0))))
    keys.append((seconds, pose(base, head=(2, 0, 0))))
    return seconds, keys


def clip_nose():
    # A shrug of not knowing: shoulders up, forearms out with open palms, head tilted.
    seconds = 3.0
    base = pose(REST_HANDS, spine=(3, 0, 0))
    shrug_arms = arms({"wrist": (0.3, 1.07, 0.22), "palm": UP, "fingers": (0.7, 0.25, 1), "pole": (0.3, -1, -0.6)})
    shrug = pose(shrug_arms, spine=(1, 0, 0), chest=(-3, 0, 0), clavicle_l=(0, 0, 14), clavicle_r=(0, 0, -14),
                 neck=(0, 0, 0), head=(-4, 0, 14))
    keys = [
        (0.0, base),
        (0.5, shrug),
        (1.1, pose(shrug, head=(-2, 6, 10))),
        (1.7, pose(shrug, head=(-4, -4, 14))),
        (2.3, base),
        (seconds, base),
    ]
    return seconds, keys


def clip_muerte():
    # A grave gesture for Death: drawing back with both hands pressed to the chest, the left over
    # the heart and the right below it, head bowed deep, then one hand raised, palm out, as a
    # warning. The hands meet the chest side by side; neither arm crosses the other.
    seconds = 4.4
    crossed = {"arm_l": {"wrist": (0.11, 0.96, 0.14), "palm": (0, 0, -1), "fingers": (-1, 0.5, 0),
                         "pole": (0.8, -1, 0)},
               "arm_r": {"wrist": (-0.11, 0.87, 0.15), "palm": (0, 0, -1), "fingers": (1, 0.3, 0),
                         "pole": (-0.8, -1, 0)}}
    warn_r = {"wrist": (-0.13, 1.17, 0.27), "palm": FORWARD, "fingers": (0, 1, 0.1), "pole": (-0.6, -1, -0.4)}
    start = pose(REST_HANDS, spine=(3, 0, 0))
    drawn_back = pose(crossed, spine=(-7, 0, 0), chest=(-4, 0, 0), neck=(8, 0, 0), head=(22, 0, 0))
    bowed = pose(crossed, spine=(-4, 0, 0), chest=(-2, 0, 0), neck=(12, 0, 0), head=(28, 0, 0))
    warning = pose(bowed, arm_r=warn_r, head=(4, 0, 0), neck=(2, 0, 0), spine=(-3, 0, 0))
    keys = [
        (0.0, start),
        (0.7, drawn_back),
        (1.9, bowed),
        (2.6, warning),
        (3.5, pose(warning, head=(6, 4, 0))),
        (seconds, start),
    ]
    return seconds, keys


CLIPS = {
    "idle": clip_idle,
    "2manos": clip_2manos,
    "rezando": clip_rezando,
    "idle_mesa": clip_idle_mesa,
    "pensando": clip_pensando,
    "YES_parado": clip_yes,
    "NO_parado": clip_no,
    "nose": clip_nose,
    "muerte": clip_muerte,
}

ANIMATED = ["hips", "spine", "chest", "neck", "head", "clavicle_l", "clavicle_r",
            "shoulder_l", "elbow_l", "hand_l", "shoulder_r", "elbow_r", "hand_r"]


def build_clip(name, make):
    seconds, keys = make()
    solved = [(t, solve_pose(spec)) for t, spec in keys]
    tracks = []
    for bone in ANIMATED:
        rotations = [q_json(r.get(bone, (1.0, 0.0, 0.0, 0.0))) for _, r in solved]
        if all(r == [0.0, 0.0, 0.0, 1.0] for r in rotations):
            continue
        tracks.append({"bone": bone, "times": [round(t, 4) for t, _ in solved], "rotations": rotations})
    return {"seconds": seconds, "loop": True, "tracks": tracks}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "figure", "figure.json")
    figure = {
        "about": "The fortune-teller: bones, parts and clips. Generated by tools/figure/make_figure.py; "
                 "edit the generator, not this file.",
        "bones": [{"name": n, "parent": p or "", "position": list(o)} for n, p, o in BONES],
        "parts": build_parts(),
        "clips": {name: build_clip(name, make) for name, make in CLIPS.items()},
    }
    text = json.dumps(figure, indent=1, ensure_ascii=False)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text + "\n")
    print("wrote %s: %d bones, %d parts, %d clips" % (out, len(BONES), len(figure["parts"]), len(CLIPS)))


if __name__ == "__main__":
    main()
