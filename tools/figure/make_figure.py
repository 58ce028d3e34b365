#!/usr/bin/env python3
"""Builds assets/figure/figure.json: the fortune-teller's bones, her parts and her clips.

The figure is seated behind the table, facing +z, her origin on the floor (the scene places it
at about (0, 0, 0.05)). The table top is at y = 0.92, so hands resting on the cloth have their
wrists at about y = 0.945.

Clips are written as keyframes of whole poses. A pose gives the torso and head as Euler angles
(degrees, rotation about Z, then X, then Y, as the runtime composes them) and each arm by where
its wrist should be, in the figure's own space, with a hint for the elbow and the directions of
the palm and the fingers. A two-bone solver turns that into the shoulder, elbow and wrist
rotations, so a hand put on the cloth stays on the cloth whatever the torso does; each hand's
four fingers and thumb curl by the pose's `curl`. The output is deterministic: running this
again gives the same file.

The parts are the shapes her body is modelled from, in mesh groups. make_figure_mesh (C++, in
this folder) blends each group's parts into one smooth surface, meshes it with bone weights into
assets/figure/figure_mesh.bin (and, on coarser grids, into assets/figure/figure_mesh_far.bin, for
when she is small on screen) and paints her face into assets/figure/face.png:

    tools/figure/make_figure.py
    cmake --build build/default --target make_figure_mesh
    build/default/tools/figure/make_figure_mesh assets/figure/figure.json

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

HIPS_Y = 0.61
UPPER_ARM = 0.25
FOREARM = 0.23

DIGITS = ["thumb", "index", "middle", "ring", "pinky"]

# Each digit in the hand's frame at rest (fingers along -y, the palm's side -z, the thumb toward
# the body's middle, which is -x for the left hand): where its first bone sits, the direction it
# points, the lengths of its two bones and its radius at the base.
DIGIT_SHAPES = {
    #          knuckle (left hand)       direction            lengths        radius
    "thumb": ((-0.026, -0.03, -0.01), (-0.55, -0.75, -0.36), (0.038, 0.03), 0.0105),
    "index": ((-0.021, -0.085, 0.0), (-0.08, -1, 0), (0.045, 0.03), 0.0088),
    "middle": ((-0.006, -0.088, 0.0), (-0.01, -1, 0), (0.05, 0.032), 0.0091),
    "ring": ((0.009, -0.085, 0.0), (0.06, -1, 0), (0.046, 0.03), 0.0086),
    "pinky": ((0.022, -0.078, 0.0), (0.13, -1, 0), (0.035, 0.025), 0.0076),
}
# Toward where each digit curls: the palm's side, and for the thumb across the palm too.
THUMB_CURL_TOWARD = (0.6, -0.2, -0.8)
FINGER_CURL_TOWARD = (0.0, 0.0, -1.0)


def digit_frame(digit, sx):
    knuckle, direction, lengths, radius = DIGIT_SHAPES[digit]
    return ((knuckle[0] * sx, knuckle[1], knuckle[2]), normalize((direction[0] * sx, direction[1], direction[2])),
            lengths, radius)


def hand_bones(side, sx):
    bones = []
    for digit in DIGITS:
        knuckle, direction, lengths, _ = digit_frame(digit, sx)
        bones.append(("%s_1_%s" % (digit, side), "hand_" + side, knuckle))
        bones.append(("%s_2_%s" % (digit, side), "%s_1_%s" % (digit, side), scale(direction, lengths[0])))
    return bones


BONES = [
    ("root", None, (0, 0, 0)),
    ("hips", "root", (0, HIPS_Y, -0.05)),
    ("spine", "hips", (0, 0.12, 0)),
    ("chest", "spine", (0, 0.17, 0)),
    ("neck", "chest", (0, 0.16, 0.0)),
    ("head", "neck", (0, 0.07, 0.012)),
    ("clavicle_l", "chest", (0.03, 0.15, 0)),
    ("shoulder_l", "clavicle_l", (0.15, 0, 0)),
    ("elbow_l", "shoulder_l", (0, -UPPER_ARM, 0)),
    ("hand_l", "elbow_l", (0, -FOREARM, 0)),
    ("clavicle_r", "chest", (-0.03, 0.15, 0)),
    ("shoulder_r", "clavicle_r", (-0.15, 0, 0)),
    ("elbow_r", "shoulder_r", (0, -UPPER_ARM, 0)),
    ("hand_r", "elbow_r", (0, -FOREARM, 0)),
] + hand_bones("l", 1) + hand_bones("r", -1)
PARENT = {name: parent for name, parent, _ in BONES}
OFFSET = {name: offset for name, _, offset in BONES}

ROBE = "#3a2466"
ROBE_LIGHT = "#46307a"
SHAWL = "#1f6a70"
GOLD = "#c89a38"
SKIN = "#d2a08a"
SCARF = "#6a2372"
HAIR = "#24150e"
SKIRT = "#2b1d4f"

# The mesh groups: each is meshed on its own grid (cell, metres), its bones' weights blending
# over `softness` metres; see tools/figure/make_figure_mesh.cpp. `far_cell` is the grid of the
# mesh drawn when she is small on screen (MESH_FAR): the head, the body and the hands, whose
# finest cells come to under two pixels there. The arms keep theirs: a coarser grid loses the
# ruffles of the gold cuffs.
MESH_GROUPS = {
    "lower": {"cell": 0.08, "softness": 0.04},
    "torso": {"cell": 0.02, "far_cell": 0.028, "softness": 0.03, "color_softness": 0.008},
    "head": {"cell": 0.0095, "far_cell": 0.0133, "softness": 0.02, "color_softness": 0.0025},
    "arm_l": {"cell": 0.021, "softness": 0.035},
    "arm_r": {"cell": 0.021, "softness": 0.035},
    "hand_l": {"cell": 0.0058, "far_cell": 0.0081, "softness": 0.005, "color_softness": 0.004},
    "hand_r": {"cell": 0.0058, "far_cell": 0.0081, "softness": 0.005, "color_softness": 0.004},
}

# The coarser mesh, drawn while a metre at her head is fewer pixels than this on screen (a
# 1280 x 720 window has about 415, a 2560 x 1440 one about 830).
MESH_FAR = {"file": "figure_mesh_far.bin", "below_pixels_per_metre": 600}

# The painted face: head-bone space (x, y) within HALF of CENTRE maps onto the texture.
FACE_CENTRE = (0.0, 0.085)
FACE_HALF = 0.1
EYE_Y = 0.104
EYE_X = 0.03
EYE_HALF = (0.0135, 0.0062)


def face_uv(x, y):
    return (round(0.5 + (x - FACE_CENTRE[0]) / (2 * FACE_HALF), 5), round(0.5 - (y - FACE_CENTRE[1]) / (2 * FACE_HALF), 5))


FACE = {
    "texture": "figure/face.png",
    "bone": "head",
    "centre": list(FACE_CENTRE),
    "half_size": FACE_HALF,
    "eyes": [list(face_uv(EYE_X, EYE_Y)), list(face_uv(-EYE_X, EYE_Y))],
    "eye_size": [round(EYE_HALF[0] / (2 * FACE_HALF), 5), round(EYE_HALF[1] / (2 * FACE_HALF), 5)],
    # The eyeball's tile, three half widths of an opening each way: a corner the head never shows.
    "eyeball": [0.0, 0.88, 0.12, 0.12],
    "nose_v": face_uv(0, 0.072)[1],
    "mouth_v": face_uv(0, 0.046)[1],
}


def part(name, bone, shape, size, position=(0, 0, 0), color=ROBE, rotation=None, segments=8, group=None,
         blend=0.0, material="cloth", direction=None):
    """A shape on a bone. A capsule or cylinder rises along its +y, or along `direction`."""
    p = {"name": name, "bone": bone, "shape": shape, "size": [round(s, 5) for s in size],
         "position": [round(c, 5) for c in position], "color": color, "segments": segments}
    if direction is not None:
        p["rotation"] = q_json(q_between((0, 1, 0), normalize(direction)))
    elif rotation is not None:
        p["rotation"] = q_json(q_euler(rotation))
    if group:
        p["group"] = group
        p["blend"] = round(blend, 5)
        p["material"] = material
    return p


def q_between(a, b):
    """The shortest rotation taking unit vector a onto unit vector b."""
    c = cross(a, b)
    d = dot(a, b)
    if d < -0.99999:
        return q_axis_angle((1, 0, 0), 180)
    q = (1 + d,) + c
    n = math.sqrt(sum(x * x for x in q))
    return tuple(x / n for x in q)


def build_parts():
    T, H = "torso", "head"
    parts = [
        # Under the table, seen by no one: a robe over the chair and the legs, coarsely.
        part("skirt", "hips", "capsule", (0.2, 0.5, 0.17), (0, -0.55, -0.02), SKIRT, group="lower", blend=0.05),
        part("lap", "hips", "sphere", (0.19, 0.1, 0.16), (0, 0.0, -0.01), SKIRT, group="lower", blend=0.05),
        # The bodice: waist, ribs and bust, a gold sash, the shawl over the shoulders.
        part("waist", "spine", "sphere", (0.15, 0.14, 0.115), (0, 0.0, 0), ROBE, group=T, blend=0.05),
        part("torso", "chest", "sphere", (0.145, 0.17, 0.1), (0, 0.02, 0), ROBE, group=T, blend=0.06),
        part("bust_l", "chest", "sphere", (0.058, 0.052, 0.05), (0.055, 0.02, 0.062), ROBE, group=T, blend=0.05),
        part("bust_r", "chest", "sphere", (0.058, 0.052, 0.05), (-0.055, 0.02, 0.062), ROBE, group=T, blend=0.05),
        part("sash", "spine", "sphere", (0.156, 0.03, 0.122), (0, -0.045, 0.0), GOLD, group=T, blend=0.01,
             material="gold"),
        part("shawl", "chest", "sphere", (0.215, 0.06, 0.12), (0, 0.13, -0.01), SHAWL, group=T, blend=0.04),
        part("collar", "chest", "capsule", (0.06, 0.03, 0.05), (0, 0.13, -0.005), SHAWL, group=T, blend=0.04),
        part("shawl_end_l", "chest", "capsule", (0.028, 0.2, 0.034), (0.07, -0.08, 0.1), SHAWL, group=T, blend=0.02,
             direction=(-0.12, 1, -0.2)),
        part("shawl_end_r", "chest", "capsule", (0.028, 0.2, 0.034), (-0.07, -0.08, 0.1), SHAWL, group=T, blend=0.02,
             direction=(0.12, 1, -0.2)),
        part("fringe_l", "chest", "sphere", (0.032, 0.016, 0.03), (0.072, -0.09, 0.102), GOLD, group=T, blend=0.008,
             material="gold"),
        part("fringe_r", "chest", "sphere", (0.032, 0.016, 0.03), (-0.072, -0.09, 0.102), GOLD, group=T, blend=0.008,
             material="gold"),
        part("shawl_back", "chest", "sphere", (0.19, 0.16, 0.05), (0, 0.04, -0.085), SHAWL, group=T, blend=0.04),
        # The neck and the head: skull, jaw and chin, cheeks and a nose, under dark hair and a
        # headscarf with a band of gold coins.
        part("neck", "neck", "capsule", (0.043, 0.11, 0.04), (0, -0.06, -0.005), SKIN, group=H, blend=0.02,
             material="skin"),
        part("head", "head", "sphere", (0.07, 0.095, 0.086), (0, 0.1, 0.0), SKIN, group=H, blend=0.03,
             material="face"),
        part("jaw", "head", "sphere", (0.047, 0.05, 0.058), (0, 0.045, 0.025), SKIN, group=H, blend=0.03,
             material="face"),
        part("chin", "head", "sphere", (0.025, 0.022, 0.025), (0, 0.03, 0.068), SKIN, group=H, blend=0.02,
             material="face"),
        part("cheek_l", "head", "sphere", (0.022, 0.018, 0.022), (0.036, 0.077, 0.06), SKIN, group=H, blend=0.02,
             material="face"),
        part("cheek_r", "head", "sphere", (0.022, 0.018, 0.022), (-0.036, 0.077, 0.06), SKIN, group=H, blend=0.02,
             material="face"),
        part("nose", "head", "capsule", (0.0055, 0.032, 0.0095), (0, 0.106, 0.084), SKIN, group=H, blend=0.012,
             material="face", direction=(0, -0.78, 0.5)),
        part("lips", "head", "sphere", (0.024, 0.01, 0.012), (0, 0.047, 0.08), SKIN, group=H, blend=0.01,
             material="face"),
        part("hair", "head", "sphere", (0.079, 0.085, 0.09), (0, 0.12, -0.012), HAIR, group=H, blend=0.01,
             material="hair"),
        part("hair_back", "head", "sphere", (0.088, 0.15, 0.05), (0, 0.03, -0.07), HAIR, group=H, blend=0.04,
             material="hair"),
        part("hair_l", "head", "sphere", (0.028, 0.12, 0.05), (0.068, 0.04, -0.02), HAIR, group=H, blend=0.03,
             material="hair"),
        part("hair_r", "head", "sphere", (0.028, 0.12, 0.05), (-0.068, 0.04, -0.02), HAIR, group=H, blend=0.03,
             material="hair"),
        part("scarf", "head", "sphere", (0.086, 0.05, 0.096), (0, 0.162, -0.014), SCARF, group=H, blend=0.012),
        part("scarf_knot", "head", "sphere", (0.05, 0.04, 0.035), (0, 0.15, -0.105), SCARF, group=H, blend=0.02),
        # The scarf falls from the crown past her ears and down her back to the shoulders,
        # widening as it drapes, so it reads as cloth over the head and not as a cap.
        part("scarf_fall_l", "head", "capsule", (0.036, 0.19, 0.026), (0.072, -0.05, -0.04), SCARF, group=H,
             blend=0.02, direction=(0.02, 1, 0.15)),
        part("scarf_fall_r", "head", "capsule", (0.036, 0.19, 0.026), (-0.072, -0.05, -0.04), SCARF, group=H,
             blend=0.02, direction=(-0.02, 1, 0.15)),
        part("scarf_back", "head", "sphere", (0.088, 0.13, 0.045), (0, 0.02, -0.08), SCARF, group=H, blend=0.03),
        part("earring_l", "head", "sphere", (0.008, 0.01, 0.008), (0.071, 0.05, 0.005), GOLD, group=H, blend=0.004,
             material="gold"),
        part("earring_r", "head", "sphere", (0.008, 0.01, 0.008), (-0.071, 0.05, 0.005), GOLD, group=H, blend=0.004,
             material="gold"),
    ]
    for i in range(7):
        a = math.radians(-54 + i * 18)
        parts.append(part("coin_%d" % i, "head", "sphere", (0.0065, 0.0065, 0.004),
                          (math.sin(a) * 0.087, 0.147 - abs(i - 3) * 0.003, math.cos(a) * 0.088 - 0.012), GOLD,
                          group=H, blend=0.003, material="gold", segments=6))
    for side, sx in (("l", 1), ("r", -1)):
        A, HD = "arm_" + side, "hand_" + side
        parts += [
            # A loose sleeve from a rounded shoulder, widening to a gold cuff over the wrist.
            part("shoulder_cap_" + side, "shoulder_" + side, "sphere", (0.05, 0.05, 0.05), (0, -0.02, 0), ROBE,
                 group=A, blend=0.04),
            part("upper_sleeve_" + side, "shoulder_" + side, "capsule", (0.045, UPPER_ARM, 0.043), (0, -0.01, 0), ROBE,
                 group=A, blend=0.04, direction=(0, -1, 0)),
            part("lower_sleeve_" + side, "elbow_" + side, "capsule", (0.043, 0.13, 0.042), (0, 0, 0), ROBE_LIGHT,
                 group=A, blend=0.03, direction=(0, -1, 0)),
            part("cuff_" + side, "elbow_" + side, "cylinder", (0.046, 0.02, 0.046), (0, -0.155, 0), GOLD,
                 group=A, blend=0.006, material="gold", direction=(0, -1, 0)),
            # The hand: a wrist coming out of the cuff, the palm, four fingers and a thumb of two
            # bones each.
            part("wrist_" + side, "elbow_" + side, "capsule", (0.021, 0.07, 0.023), (0, -0.17, 0.0), SKIN,
                 group=HD, blend=0.012, material="skin", direction=(0, -1, 0)),
            part("palm_" + side, "hand_" + side, "sphere", (0.037, 0.05, 0.0135), (sx * 0.001, -0.045, 0.002), SKIN,
                 group=HD, blend=0.012, material="skin"),
        ]
        for digit in DIGITS:
            knuckle, direction, lengths, radius = digit_frame(digit, sx)
            b1, b2 = "%s_1_%s" % (digit, side), "%s_2_%s" % (digit, side)
            parts.append(part("%s_%s" % (digit, side), b1, "capsule", (radius, lengths[0], radius * 0.9), (0, 0, 0),
                              SKIN, group=HD, blend=0.006, material="skin", direction=direction))
            parts.append(part("%s_tip_%s" % (digit, side), b2, "capsule", (radius * 0.9, lengths[1] - radius * 0.75,
                              radius * 0.78), (0, 0, 0), SKIN, group=HD, blend=0.004, material="skin",
                              direction=direction))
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
    # By default the elbow goes out to the side and a little down, so a forearm reaching for the
    # cloth rests over the table's edge instead of passing under it.
    pole = normalize(arm.get("pole", (0.9 if side == "l" else -0.9, -0.1, 0.35)))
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


# How far each digit's two bones turn at a full curl (degrees): the thumb less than the fingers.
CURL_DEGREES = {"thumb": (35, 45), "index": (70, 80), "middle": (72, 82), "ring": (75, 85), "pinky": (78, 88)}


def solve_fingers(side, arm):
    """Local rotations of the digits for an arm spec's `curl`: one amount for all, or five."""
    sx = 1 if side == "l" else -1
    curl = arm.get("curl", 0.15)
    curls = list(curl) if isinstance(curl, (list, tuple)) else [curl] * 5
    rotations = {}
    for digit, amount in zip(DIGITS, curls):
        _, direction, _, _ = digit_frame(digit, sx)
        toward = THUMB_CURL_TOWARD if digit == "thumb" else FINGER_CURL_TOWARD
        toward = (toward[0] * sx, toward[1], toward[2])
        axis = normalize(cross(direction, toward))
        first, second = CURL_DEGREES[digit]
        rotations["%s_1_%s" % (digit, side)] = q_axis_angle(axis, first * amount)
        rotations["%s_2_%s" % (digit, side)] = q_axis_angle(axis, second * amount)
    return rotations


def solve_pose(spec):
    rotations = {name: q_euler(spec.get(name, (0, 0, 0))) for name in TORSO_BONES}
    frames = world_frames(rotations)
    for side in ("l", "r"):
        rotations.update(solve_arm(side, spec["arm_" + side], frames))
        rotations.update(solve_fingers(side, spec["arm_" + side]))
    return rotations


def mirror(arm):
    """The other arm's spec: x flipped."""
    out = {}
    for k, v in arm.items():
        out[k] = (-v[0], v[1], v[2]) if k != "curl" else v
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

ON_TABLE = 0.972   # wrist height of a hand lying on the cloth, its cuff clear of it

REST_HANDS = arms({"wrist": (0.13, ON_TABLE, 0.27), "palm": DOWN, "fingers": (-0.15, -0.17, 1),
                   "curl": [-0.5, 0.12, 0.15, 0.18, 0.22]})
TABLE_HANDS = arms({"wrist": (0.2, ON_TABLE, 0.34), "palm": DOWN, "fingers": (-0.15, -0.17, 1),
                    "curl": [-0.5, 0.05, 0.08, 0.1, 0.12]})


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
    wide = arms({"wrist": (0.36, ON_TABLE + 0.01, 0.34), "palm": (-0.6, -1, 0), "fingers": (-0.6, -0.1, 1),
                 "curl": 0.1})
    mid = arms({"wrist": (0.2, ON_TABLE + 0.015, 0.38), "palm": (-0.8, -0.6, 0), "fingers": (-0.3, -0.1, 1),
                "curl": 0.25})
    close = arms({"wrist": (0.07, ON_TABLE + 0.02, 0.38), "palm": (-1, -0.3, 0), "fingers": (-0.1, -0.1, 1),
                  "curl": [0.2, 0.35, 0.35, 0.35, 0.35]})
    up = arms({"wrist": (0.07, ON_TABLE + 0.06, 0.37), "palm": (-1, -0.3, 0), "fingers": (-0.1, -0.3, 1),
               "curl": [0.2, 0.35, 0.35, 0.35, 0.35]})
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
    hands = arms({"wrist": (0.036, 1.02, 0.25), "palm": (-1, 0, 0), "fingers": (0, 1, 0.35),
                  "pole": (0.9, -0.2, 0.2), "curl": [-0.6, 0.0, 0.0, 0.02, 0.05]})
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
    right = {"wrist": (-0.03, 1.16, 0.16), "palm": (0.2, -0.2, 1), "fingers": (0.3, 0.55, 0.5),
             "curl": [0.3, 0.45, 0.75, 0.85, 0.9],
             "pole": (-0.9, -1, 0.1)}
    left = {"wrist": (0.26, ON_TABLE, 0.24), "palm": DOWN, "fingers": (-1, -0.17, 0.3), "curl": [-0.5, 0.1, 0.1, 0.1, 0.1]}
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
        keys.append((t0 + 0.25, pose(base, head=(26, 0, 0), neck=(9, 0, 0), chest=(2, 0, 0))))
        keys.append((t0 + 0.5, pose(base, head=(-9, 0, 0), neck=(-3, 0, 0))))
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
        keys.append((t0 + 0.18, pose(base, head=(4, 30, 0), neck=(0, 10, 0), chest=(0, 4, 0))))
        keys.append((t0 + 0.43, pose(base, head=(4, -30, 0), neck=(0, -10, 0), chest=(0, -4, 0))))
    keys.append((2.0, pose(base, head=(6, 0, 0))))
    keys.append((seconds, pose(base, head=(2, 0, 0))))
    return seconds, keys


def clip_nose():
    # A shrug of not knowing: shoulders up, forearms out with open palms, head tilted.
    seconds = 3.0
    base = pose(REST_HANDS, spine=(3, 0, 0))
    shrug_arms = arms({"wrist": (0.3, 1.14, 0.22), "palm": UP, "fingers": (0.7, 0.25, 1), "pole": (0.3, -1, -0.6),
                       "curl": [-0.2, 0.05, 0.1, 0.15, 0.2]})
    shrug = pose(shrug_arms, spine=(1, 0, 0), chest=(-3, 0, 0), clavicle_l=(0, 0, 14), clavicle_r=(0, 0, -14),
                 neck=(0, 0, 0), head=(-4, 0, 14))
    keys = [
        (0.0, base),
        (0.5, shrug),
        (1.1, pose(shrug, head=(-2, 6, 10))),
        (1.7, pose(shrug, head=(-4, -4, 14))),
        (2.1, pose(base, **arms({"wrist": (0.14, ON_TABLE + 0.035, 0.27), "palm": DOWN, "fingers": (-0.15, 0.05, 1),
                                 "curl": [-0.5, 0.1, 0.1, 0.1, 0.1]}))),
        (2.3, base),
        (seconds, base),
    ]
    return seconds, keys


def clip_muerte():
    # A grave gesture for Death: drawing back with both hands pressed to the chest, the left over
    # the heart and the right below it, head bowed deep, then one hand raised, palm out, as a
    # warning. The hands meet the chest side by side, fingers up; neither arm crosses the other,
    # and neither hand comes near the table's edge.
    seconds = 4.4
    crossed = {"arm_l": {"wrist": (0.1, 1.03, 0.11), "palm": (0, 0, -1), "fingers": (-0.35, 1, 0), "curl": 0.2,
                         "pole": (0.9, 0.05, -0.6)},
               "arm_r": {"wrist": (-0.1, 1.0, 0.13), "palm": (0, 0, -1), "fingers": (0.35, 1, 0), "curl": 0.2,
                         "pole": (-0.9, 0.05, -0.6)}}
    warn_r = {"wrist": (-0.13, 1.2, 0.27), "palm": FORWARD, "fingers": (0, 1, 0.1), "pole": (-0.9, -0.2, -0.3),
              "curl": [-0.3, -0.05, -0.05, 0.0, 0.05]}
    start = pose(REST_HANDS, spine=(3, 0, 0))
    drawn_back = pose(crossed, spine=(-7, 0, 0), chest=(-4, 0, 0), neck=(8, 0, 0), head=(22, 0, 0))
    bowed = pose(crossed, spine=(-4, 0, 0), chest=(-2, 0, 0), neck=(12, 0, 0), head=(28, 0, 0))
    warning = pose(bowed, arm_r=warn_r, head=(4, 0, 0), neck=(2, 0, 0), spine=(-3, 0, 0))
    # On the way up the hands turn fingers up while still apart, so they never meet.
    lifting = pose(arms({"wrist": (0.2, 1.06, 0.25), "palm": (-0.3, 0, -1), "fingers": (-0.1, 1, 0.2),
                         "curl": 0.15}), spine=(-2, 0, 0), neck=(4, 0, 0), head=(10, 0, 0))
    keys = [
        (0.0, start),
        (0.12, pose(start, **arms({"wrist": (0.14, ON_TABLE + 0.04, 0.27), "palm": DOWN, "fingers": (-0.15, 0.05, 1),
                                   "curl": [-0.5, 0.1, 0.1, 0.1, 0.1]}))),
        (0.3, lifting),
        (0.7, drawn_back),
        (1.9, bowed),
        (2.2, pose(bowed, arm_r={"wrist": (-0.19, 1.04, 0.24), "palm": (0.3, 0, -1), "fingers": (0.1, 1, 0.3),
                                 "pole": (-0.9, 0.05, -0.3), "curl": 0.1}, head=(18, 0, 0))),
        (2.6, warning),
        (3.5, pose(warning, head=(6, 4, 0))),
        (4.05, pose(start, **arms({"wrist": (0.14, ON_TABLE + 0.035, 0.27), "palm": DOWN, "fingers": (-0.15, 0.05, 1),
                                   "curl": [-0.5, 0.1, 0.1, 0.1, 0.1]}))),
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
            "shoulder_l", "elbow_l", "hand_l", "shoulder_r", "elbow_r", "hand_r"] + \
    [name for name, parent, _ in BONES if name.split("_")[0] in DIGITS]


def build_clip(name, make):
    seconds, keys = make()
    solved = [(t, solve_pose(spec)) for t, spec in keys]
    if os.environ.get("FIGURE_DEBUG"):
        for t, r in solved:
            f = world_frames(r)
            print(name, t, " ".join("%s=(%.2f %.2f %.2f)" % ((b,) + tuple(f[b][0])) for b in ("elbow_l", "hand_l", "elbow_r", "hand_r")))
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
        "bones": [{"name": n, "parent": p or "", "position": [round(c, 5) for c in o]} for n, p, o in BONES],
        "parts": build_parts(),
        "mesh": "figure_mesh.bin",
        "mesh_far": MESH_FAR,
        "mesh_groups": MESH_GROUPS,
        "face": FACE,
        "clips": {name: build_clip(name, make) for name, make in CLIPS.items()},
    }
    text = json.dumps(figure, indent=1, ensure_ascii=False)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text + "\n")
    print("wrote %s: %d bones, %d parts, %d clips" % (out, len(BONES), len(figure["parts"]), len(CLIPS)))


if __name__ == "__main__":
    main()
