#!/usr/bin/env python3
"""Writes assets/scenes/main.json, the reading table.

The scene is generated so that its poses are computed rather than typed: the camera, the sheet
in front of it, the spread layouts on the table, the deck stack and the piles. The string tables
come from assets/texts/strings_<es|en|fr>.json. Run it again after changing this file or the
string tables, and commit both:

    python3 tools/scenes/make_main_scene.py            # writes assets/scenes/main.json
    python3 tools/scenes/make_main_scene.py --check    # exit 1 if the committed file is stale

World layout (shared with the front-end): y is up, metres. The table top is at y = 0.92 and a
card lying on it is at y = 0.9214. The user sits on the +z side; the camera looks from about
(0, 1.55, 1.85) toward (0, 0.974, 0.62). The fortune-teller stands behind the table, facing +z.
Euler angles are degrees, applied about Z, then X, then Y (fixed axes), as the runtime does.

Interface elements are laid out on the 1280 x 720 reference canvas (origin top left, y down),
each with an anchor: the point of the window it keeps its distance to (runtime/builtin/ui_rect.h).
On a 4:3 window the canvas is 1000 x 750 units and the view keeps the 16:9 view's width, so the
two side columns of the home screen stay clear of the ring of cards down to that width.
"""

import argparse
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUTPUT = os.path.join(ASSETS, "scenes", "main.json")

LANGUAGES = ["es", "en", "fr"]
DECK_SIZE = 78

TABLE_Y = 0.92
CARD_Y = 0.9214
CARD_W = 0.07
CARD_H = 0.12
# Half the card's thickness: the face and the back are two single-sided quads this far apart.
CARD_HALF_THICKNESS = 0.0001

# The candles of the "table_room" backdrop stand at these places on the table top; their flames
# burn 0.165 above it (reading/table_backdrop.cpp builds them).
CANDLES_X = (-0.78, 0.78)
CANDLE_Z = 0.34
CANDLE_FLAME_Y = TABLE_Y + 0.165

CAMERA_POS = (0.0, 1.55, 1.85)
# Aimed a little above the table top, so the fortune-teller's hat stays clear of the banner strip.
CAMERA_TARGET = (0.0, 0.974, 0.62)
CAMERA_FOV = 50.0
CANVAS_W, CANVAS_H = 1280.0, 720.0

CLIPS = ["idle", "2manos", "rezando", "idle_mesa", "pensando", "YES_parado", "NO_parado", "nose", "muerte"]

# Colours of the interface: one palette (night blue panels, gold ink and borders, parchment ink).
PANEL = [0.07, 0.05, 0.12, 0.82]
BUTTON = [0.22, 0.12, 0.30, 0.92]
GOLD = [0.95, 0.80, 0.45, 1.0]
INK = [0.23, 0.14, 0.06, 1.0]
LIGHT = [0.96, 0.92, 0.84, 1.0]


def r6(x):
    """Rounds a float for a stable, readable file."""
    return round(x, 6) + 0.0


def vec(*xs):
    return [r6(x) for x in xs]


# --- Camera and sheet geometry ----------------------------------------------------------------

def camera_pitch_degrees():
    dy = CAMERA_TARGET[1] - CAMERA_POS[1]
    dz = CAMERA_TARGET[2] - CAMERA_POS[2]
    # The camera looks down its local -z; a negative rotation about x tilts that axis downward.
    return math.degrees(math.atan2(dy, -dz))


def camera_forward():
    p = math.radians(camera_pitch_degrees())
    return (0.0, math.sin(p), -math.cos(p))


def in_front_of_camera(distance, canvas_x, canvas_y):
    """World point `distance` metres in front of the camera that appears at the canvas point."""
    f = camera_forward()
    up = (0.0, math.cos(math.radians(camera_pitch_degrees())), math.sin(math.radians(camera_pitch_degrees())))
    metres_per_unit = 2.0 * distance * math.tan(math.radians(CAMERA_FOV / 2.0)) / CANVAS_H
    dx = (canvas_x - CANVAS_W / 2.0) * metres_per_unit
    dy = (CANVAS_H / 2.0 - canvas_y) * metres_per_unit
    return tuple(CAMERA_POS[i] + f[i] * distance + up[i] * dy + (dx if i == 0 else 0.0) for i in range(3))


def canvas_size_at(distance):
    """Canvas units per metre at `distance` in front of the camera."""
    return CANVAS_H / (2.0 * distance * math.tan(math.radians(CAMERA_FOV / 2.0)))


# The sheet: a parchment panel of the interface standing SHEET_DISTANCE in front of the camera,
# below the banner's strip, the card's face large over its left part and the sheet texts over
# its right part. The face is an interface image (sheet_layout lays the sheet out for the
# window's shape); the card that glides up to the sheet comes to rest just behind the
# parchment, where the face will show, so the parchment hides it as the sheet opens.
SHEET_DISTANCE = 0.6
SHEET_RECT = (180.0, 104.0, 920.0, 596.0)
SHEET_CARD_DISTANCE = 0.66
SHEET_CARD_CANVAS = (430.0, 402.0)
# The face is as large as a card 0.21 m in front of the camera would look.
SHEET_FACE_SCALE = 0.21


def sheet_face_rect():
    units = canvas_size_at(SHEET_FACE_SCALE)
    w, h = CARD_W * units, CARD_H * units
    return (SHEET_CARD_CANVAS[0] - w / 2.0, SHEET_CARD_CANVAS[1] - h / 2.0, w, h)

# --- Table layout -----------------------------------------------------------------------------

# Where the deck is gathered (left of the fan, toward the user) and its rotation: back up, the
# card's long side along z.
DECK_POS = (-0.55, CARD_Y, 0.95)
FACE_DOWN = (90.0, 0.0, 0.0)
FACE_UP = (-90.0, 0.0, 0.0)          # face up, its top away from the user: readable from the seat
FACE_UP_ACROSS = (-90.0, 0.0, 90.0)  # face up, turned a quarter

PILES_Z = 1.0
PILES_X = (-0.22, 0.0, 0.22)

SPREAD_CENTRE = (0.0, 0.72)
# The cross: positions 0 to 5 in a cross (1 across 0), the staff of four beside it, bottom up.
CROSS_CENTRE = (-0.12, 0.70)
CROSS_DX, CROSS_DZ = 0.135, 0.155
STAFF_X = CROSS_CENTRE[0] + 0.31


def cross_poses():
    cx, cz = CROSS_CENTRE
    poses = [
        ((cx, CARD_Y, cz), FACE_UP),
        ((cx, CARD_Y + 0.001, cz), FACE_UP_ACROSS),   # lies across the first card
        ((cx, CARD_Y, cz + CROSS_DZ), FACE_UP),       # below
        ((cx - CROSS_DX, CARD_Y, cz), FACE_UP),       # left
        ((cx, CARD_Y, cz - CROSS_DZ), FACE_UP),       # above
        ((cx + CROSS_DX, CARD_Y, cz), FACE_UP),       # right
    ]
    for k in range(4):
        poses.append(((STAFF_X, CARD_Y, cz + 1.5 * CROSS_DZ - k * CROSS_DZ), FACE_UP))
    return poses


def love_poses():
    cx, cz = SPREAD_CENTRE
    return [((cx + dx, CARD_Y, cz), FACE_UP) for dx in (-0.12, 0.0, 0.12)]


def single_pose():
    return [((SPREAD_CENTRE[0], CARD_Y, SPREAD_CENTRE[1]), FACE_UP)]


def single_rest_pose():
    # A one-card reading ends at once; the card is laid to the right of the centre, face up.
    return [((0.42, CARD_Y, 0.72), FACE_UP)]


# --- Meshes -----------------------------------------------------------------------------------

def card_mesh():
    w, h, t = CARD_W / 2.0, CARD_H / 2.0, CARD_HALF_THICKNESS
    # Items 0-3: the face (local +z), bottom-left, bottom-right, top-left, top-right; their
    # texture coordinates are set per card from the face atlas. Items 4-7: the back (local -z),
    # listed so that seen from behind they run bottom-left, bottom-right, top-left, top-right.
    positions = [[-w, -h, t], [w, -h, t], [-w, h, t], [w, h, t],
                 [w, -h, -t], [-w, -h, -t], [w, h, -t], [-w, h, -t]]
    normals = [[0, 0, 1]] * 4 + [[0, 0, -1]] * 4
    uvs = [[0, 0], [1, 0], [0, 1], [1, 1]] * 2
    indices = [0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6]
    return {
        "positions": [vec(*p) for p in positions],
        "normals": normals,
        "uvs": uvs,
        "indices": indices,
        "submeshes": [
            {"material": "textures/faces.png", "first": 0, "count": 6},
            {"material": "textures/card_back.png", "first": 6, "count": 6},
        ],
    }


# --- Objects ----------------------------------------------------------------------------------

def obj(name, components=None, children=None, position=None, euler=None, active=None, scale=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = vec(*position)
    if euler is not None:
        o["euler"] = vec(*euler)
    if scale is not None:
        o["scale"] = vec(*scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


# Anchors: the point of the window an element keeps its distance to.
CENTRE = (0.5, 0.5)
LEFT = (0.0, 0.5)
RIGHT = (1.0, 0.5)
BOTTOM = (0.5, 1.0)


def text(t, rect, size=24, color=LIGHT, align="left", valign="top", bold=False, anchor=CENTRE):
    return {"type": "text", "text": t, "rect": vec(*rect), "anchor": vec(*anchor), "size": size, "color": color,
            "align": align, "valign": valign, "bold": bold}


def image(rect, color, radius=10.0, anchor=CENTRE):
    return {"type": "image", "rect": vec(*rect), "anchor": vec(*anchor), "color": color, "corner_radius": radius}


def button(name, rect, message, arg=None, label=None, label_size=24, keys=None, anchor=CENTRE, pad=12,
           target="table"):
    """A control: a rounded image, the button with its binding and a child label (text) that
    wraps inside `pad` units of the edges; `keys` press it from the keyboard."""
    binding = {"target": target, "message": message}
    if arg is not None:
        binding["arg"] = arg
    x, y, w, h = rect
    children = []
    if label is not None:
        children.append(obj("label", [text(label, (x + pad, y, w - 2 * pad, h), size=label_size, color=GOLD,
                                           align="center", valign="middle", bold=True, anchor=anchor)]))
    control = {"type": "button", "rect": vec(*rect), "anchor": vec(*anchor), "on_press": binding}
    if keys:
        control["keys"] = keys
    return obj(name, [image(rect, BUTTON, radius=min(h / 2.0, 26.0), anchor=anchor), control], children)


def pose_objects(prefix, poses):
    return [obj(f"{prefix}_{k}", position=p, euler=e) for k, (p, e) in enumerate(poses)]


def load_strings():
    tables = {}
    for lang in LANGUAGES:
        path = os.path.join(ASSETS, "texts", f"strings_{lang}.json")
        with open(path, encoding="utf-8") as f:
            tables[lang] = json.load(f)
    return tables


def build_scene():
    strings = load_strings()
    pitch = camera_pitch_degrees()
    facing_camera = (pitch, 0.0, 0.0)

    objects = []

    objects.append(obj("camera", [{"type": "camera", "fov_degrees": CAMERA_FOV, "backdrop": "table_room"}],
                       position=CAMERA_POS, euler=facing_camera))

    # The room's light: a warm lamp above the user's shoulder, the two candles of the table room
    # (whose flames burn at these places) and a dim violet glow everywhere. A light reaches
    # nothing beyond its range and falls off steeply well before it.
    objects.append(obj("lights", children=[
        obj("lamp", [{"type": "light", "color": [1.05, 0.86, 0.66], "intensity": 1.9, "range": 6.0}],
            position=(0.45, 2.3, 1.55)),
        # A candle lights a warm pool on the cloth and reaches the figure's near side faintly.
        *[obj(f"candle_{i}", [{"type": "light", "color": [0.9, 0.5, 0.2], "intensity": 1.8, "range": 1.0, "flicker": 1.0,
                               "flicker_phase": r6(1.7 * i), "flame": True}], position=(x, CANDLE_FLAME_Y, CANDLE_Z))
          for i, x in enumerate(CANDLES_X)],
        obj("glow", [{"type": "light", "kind": "ambient", "color": [0.28, 0.22, 0.28]}]),
    ]))

    objects.append(obj("gitana", [{"type": "animator", "model": "figure", "default_clip": "idle", "clips": CLIPS}],
                       position=(0.0, 0.0, 0.05), euler=(0.0, 0.0, 0.0)))

    # The ritual's sparks rise around the fortune-teller's hands, joined in prayer before her
    # chest, and glow there while they play.
    objects.append(obj("ritual_fx", [{"type": "particle_effect", "color": [0.85, 0.62, 1.0, 1.0], "rate": 220.0,
                                      "lifetime": 1.5, "size": 0.02, "speed": 0.15, "radius": 0.12}],
                       position=(0.0, 1.1, 0.29)))

    # The 78 cards come before the table object: the runtime starts components in scene order,
    # and the table's start-up copies a card's face into the sheet card, so every card must have
    # mapped its face first. They start in one neat stack at the deck's place; the start-up
    # stacks them again in deck order.
    cards = []
    for i in range(DECK_SIZE):
        cards.append({"prefab": "card", "name": f"card_{i:02d}", "position": vec(*DECK_POS), "euler": vec(*FACE_DOWN),
                      "overrides": {"carta": {"num": i}}})
    objects.append(obj("deck", children=cards))

    # Three pile markers on the user's side of the table; a tap on one (or its number key) sends
    # escoje(pile). The front-end marks the pile under the pointer while the piles take taps.
    piles = []
    for p, x in enumerate(PILES_X):
        piles.append(obj(f"pile_{p}", [
            {"type": "box_collider", "center": [0.0, 0.008, 0.0], "size": vec(CARD_W + 0.03, 0.03, CARD_H + 0.03),
             "keys": [str(p + 1), f"keypad_{p + 1}"], "highlight": True},
            {"type": "click", "object": "table", "num": p, "funcion": "escoje"},
        ], position=(x, CARD_Y, PILES_Z)))
    objects.append(obj("piles", children=piles))

    # Spread poses and rest poses. The cross and the love cards rest where they were laid, so the
    # whole reading stays in view; a one-card reading lays its card aside to the right.
    cross, love = cross_poses(), love_poses()
    objects.append(obj("poses", children=[
        obj("cross", children=pose_objects("pos", cross)),
        obj("cross_rest", children=pose_objects("rest", cross)),
        obj("love", children=pose_objects("pos", love)),
        obj("love_rest", children=pose_objects("rest", love)),
        obj("yes_no", children=pose_objects("pos", single_pose())),
        obj("yes_no_rest", children=pose_objects("rest", single_rest_pose())),
        obj("day", children=pose_objects("pos", single_pose())),
        obj("day_rest", children=pose_objects("rest", single_rest_pose())),
        # On the way to the sheet: above the near edge of the table, tilted toward the user.
        obj("to_sheet", position=in_front_of_camera(0.75, 640.0, 470.0), euler=(pitch - 35.0, 0.0, 0.0)),
        obj("table_centre", position=(0.0, TABLE_Y, 0.62)),
    ]))

    # The reading sheet faces the camera; the sheet card (same mesh as a card) is its child, so
    # it shows and hides with the sheet.
    sheet_pos = in_front_of_camera(SHEET_DISTANCE, CANVAS_W / 2.0, CANVAS_H / 2.0)
    card_world = in_front_of_camera(SHEET_CARD_DISTANCE, *SHEET_CARD_CANVAS)
    p = math.radians(pitch)
    offset = [card_world[i] - sheet_pos[i] for i in range(3)]
    # Into the sheet's frame (a rotation about x by the pitch): local y up the sheet, z toward the camera.
    card_local = (offset[0], offset[1] * math.cos(p) + offset[2] * math.sin(p),
                  -offset[1] * math.sin(p) + offset[2] * math.cos(p))
    # The parchment is drawn by the interface, standing where the sheet stands in the view.
    parchment = {"type": "image", "texture": "textures/parchment.png", "rect": vec(*SHEET_RECT),
                 "anchor": vec(*CENTRE), "color": [1.0, 1.0, 1.0, 1.0], "corner_radius": 0.0,
                 "distance": SHEET_DISTANCE}
    objects.append(obj("sheet", [parchment], [
        obj("sheet_card", [{"type": "mesh_holder", "mesh": "card", "stacks": True}], position=card_local),
    ], position=sheet_pos, euler=facing_camera))

    objects.append(obj("click_sound", [{"type": "audio_source", "clip": "audio/click.wav", "loop": False}]))

    objects.append(build_ui(strings))

    objects.append(obj("table", [
        {"type": "audio_source", "clip": "audio/music.ogg", "loop": True},
        principal_fields(strings),
        # A spell video that closes or fails to show without its reward brings the offer panel
        # back with the error text, so the user is never left at an empty table.
        {"type": "AdController",
         "OnAdClosedEvent": [{"target": "table", "message": "sin_video"}],
         "OnAdFailedToShowEvent": [{"target": "table", "message": "sin_video"}]},
    ]))

    return {
        "meshes": {"card": card_mesh()},
        "prefabs": {"card": obj("card", [
            {"type": "carta", "num": 0},
            {"type": "mesh_holder", "mesh": "card", "stacks": True},
        ], [
            obj("marker"),
            obj("sparks", [{"type": "particle_effect", "color": [1.0, 0.82, 0.45, 1.0], "rate": 40.0, "lifetime": 0.5,
                            "size": 0.006, "speed": 0.04, "radius": 0.02}]),
        ])},
        "objects": objects,
    }


# The home screen's two columns, anchored to the window's left and right edges and centred in
# its height; each holds five places.
HOME_W, HOME_H, HOME_GAP, HOME_EDGE = 240.0, 58.0, 12.0, 16.0
HOME_TOP = 390.0 - (5 * HOME_H + 4 * HOME_GAP) / 2.0


def home_rect(column, row):
    x = HOME_EDGE if column == 0 else CANVAS_W - HOME_EDGE - HOME_W
    return (x, HOME_TOP + row * (HOME_H + HOME_GAP), HOME_W, HOME_H)


def build_ui(strings):
    es_menu = strings["es"]["menu"]

    def home_button(name, column, row, message, arg, label):
        return button(name, home_rect(column, row), message, arg, label, label_size=19,
                      anchor=LEFT if column == 0 else RIGHT, pad=10)

    home = [
        # Left: the four readings (labels boton_text 0 to 3).
        home_button("cross", 0, 0, "boton", 0, es_menu[0]),
        home_button("love", 0, 1, "boton", 1, es_menu[1]),
        home_button("yes_no", 0, 2, "boton", 2, es_menu[2]),
        home_button("day", 0, 3, "boton", 3, es_menu[3]),
        # Right: the spell offer, lay out again, music, privacy (labels boton_text 4 to 7).
        home_button("spell", 1, 0, "boton", 4, es_menu[9]),
        home_button("again", 1, 1, "boton", 6, es_menu[10]),
        home_button("music", 1, 2, "gomusica", None, es_menu[11]),
        home_button("privacy", 1, 3, "privacidad", None, es_menu[12]),
    ]
    # "Lay Out Again" says what it does as its tooltip.
    home[5]["components"][1]["name_key"] = "lay_out_again"
    # The horn icon sits at the music control's left end. The table sets only its alpha (0.7 on,
    # 0.3 off); the dimmed state also shows struck-through notes, so it reads by its shape.
    mx, my, _, mh = home_rect(1, 2)
    horn = image((mx + 14, my + (mh - 28) / 2.0, 28, 28), GOLD, radius=0.0, anchor=RIGHT)
    horn.update({"texture": "textures/music_on.png", "texture_dimmed": "textures/music_off.png"})
    home[6]["children"].append(obj("horn", [horn]))
    # The fifth place of each column: the deck and the journal, screens over the home panel.
    screens = strings["es"]["screens"]
    home.append(button("deck", home_rect(0, 4), "open", None, screens["deck"], label_size=19, anchor=LEFT, pad=10,
                       target="ui/deck"))
    home.append(button("journal", home_rect(1, 4), "open", None, screens["journal"], label_size=19, anchor=RIGHT,
                       pad=10, target="ui/journal"))

    # Along the bottom edge, below the piles: the top of the screen belongs to the banner.
    question = [
        obj("box", [image((240, 580, 800, 116), PANEL, radius=14.0, anchor=BOTTOM)]),
        obj("prompt", [text("", (264, 588, 752, 100), size=26, color=LIGHT, align="center", valign="middle",
                            anchor=BOTTOM)]),
    ]

    # Over the right part of the parchment, beside the card.
    sx, sy, sw, sh = SHEET_RECT
    tx, tw = 600.0, sx + sw - 30.0 - 600.0
    sheet_texts = [
        # The face of the card being read (the table sets it); face 0 until then.
        obj("face", [textured(sheet_face_rect(), FACES, radius=0.0, region=vec(*face_cell(0)))]),
        obj("title", [text("", (tx, sy + 22, tw, 40), size=28, color=INK, bold=True)]),
        obj("subtitle", [text("", (tx, sy + 64, tw, 56), size=18, color=INK)]),
        obj("day_line", [text("", (tx, sy + 122, tw, 30), size=19, color=INK)]),
        obj("card_name", [text("", (tx, sy + 156, tw, 42), size=28, color=INK, bold=True)]),
        # On a sheet without a title (the yes/no answer) the meaning's first word is its headline.
        obj("meaning", [dict(text("", (tx, sy + 204, tw, sh - 204 - 78), size=19, color=INK),
                             lead_size=40, lead_unless="ui/sheet_panel/title")]),
        button("next", (sx + sw - 30 - 110, sy + sh - 70, 110, 52), "sig_carta", None, "\u25b6", label_size=26,
               keys=["space"]),
        # Where the reading is ("3 / 10"), beside the next control; the table writes it.
        obj("counter", [text("", (sx + sw - 30 - 110 - 120, sy + sh - 70, 110, 52), size=22, color=INK,
                             align="right", valign="middle", bold=True)]),
    ]
    # The next control's name (a tooltip, and what a screen reader would say) in the user's language.
    sheet_texts[6]["components"][1]["name_key"] = "next_card"

    offer = [
        obj("box", [image((340, 190, 600, 320), PANEL, radius=18.0)]),
        obj("message", [text("", (372, 222, 536, 180), size=24, color=LIGHT, align="center", valign="middle")]),
        named(button("accept", (560, 420, 160, 60), "boton", 5, "\u25b6", label_size=28), "watch_video"),
        named(button("close", (880, 202, 48, 48), "boton", 6, "\u2715", label_size=22, pad=0), "close_offer"),
    ]

    return obj("ui", children=[
        obj("home", children=home),
        obj("question", children=question),
        obj("sheet_panel", [{"type": "sheet_layout", "parchment": "sheet", "face": "ui/sheet_panel/face",
                             "texts": [f"ui/sheet_panel/{n}" for n in ("title", "subtitle", "day_line", "card_name",
                                                                       "meaning")],
                             "next": "ui/sheet_panel/next", "counter": "ui/sheet_panel/counter"}],
            children=sheet_texts),
        obj("offer", children=offer),
        build_deck_screen(strings),
        build_journal_screen(strings),
    ])


# --- The deck and journal screens ---------------------------------------------------------------
# Both cover the home screen; their components lay out what moves (thumbnails, rows, slots), so
# the rects given here for those are only starting values. The title sits left of the banner.

SCREEN_DIM = [0.03, 0.02, 0.06, 0.88]
FACES = "textures/faces.png"
PARCHMENT = "textures/parchment.png"
WHITE = [1.0, 1.0, 1.0, 1.0]
SECTION_INK = [0.45, 0.12, 0.08, 1.0]


def face_cell(face):
    """The atlas cell (u0, v0, u1, v1) of a face: 13 x 6 cells, face 0 top left, v up."""
    u, v = (face % 13) / 13.0, (5 - face // 13) / 6.0
    return (u, v, u + 1.0 / 13.0, v + 1.0 / 6.0)


def textured(rect, texture, radius=4.0, region=None):
    i = image(rect, WHITE, radius)
    i["texture"] = texture
    if region is not None:
        i["region"] = region
    return i


def named(control, name_key):
    """Gives a control a name (tooltip and accessible name) from the interface strings."""
    control["components"][1]["name_key"] = name_key
    return control


def screen_frame(name, title_key, strings):
    """The parts every screen has: the dimmed backdrop, its box, its title and the close control.
    The screen's component lays them out for the window it is in."""
    return [
        obj("backdrop", [image((0, 0, 1280, 720), SCREEN_DIM, radius=0.0)]),
        obj("box", [image((20, 104, 1240, 604), PANEL, radius=18.0)]),
        obj("title", [text(strings["es"]["screens"][title_key], (40, 26, 270, 56), size=34, color=GOLD, bold=True,
                           valign="middle")]),
        named(button("close", (1184, 30, 56, 56), "back", None, "\u2715", label_size=26, target=f"ui/{name}",
                     pad=0), "close_screen"),
    ]


def screen_component(kind, name):
    """The fields every screen's component has: the table, its panel, its home label, the strings
    and the frame."""
    base = f"ui/{name}/panel"
    return {
        "type": kind,
        "table": "table",
        "panel": base,
        "home_label": f"ui/home/{name}/label",
        "strings": [f"texts/strings_{lang}.json" for lang in LANGUAGES],
        "backdrop": f"{base}/backdrop",
        "box": f"{base}/box",
        "close_control": f"{base}/close",
        "close_label": f"{base}/close/label",
    }


def build_deck_screen(strings):
    target = "ui/deck"
    cards = [obj(f"card_{i:02d}", [textured((40, 150, 70, 120), FACES),
                                   {"type": "button", "rect": vec(40, 150, 70, 120),
                                    "on_press": {"target": target, "message": "show_card", "arg": i}}])
             for i in range(DECK_SIZE)]
    headers = [obj(f"heading_{g}", [text("", (40, 150, 1200, 38), size=24, color=GOLD, bold=True, valign="middle")])
               for g in range(5)]
    # The gallery cuts its rows at the content area's edge; the scroll bar beside them.
    gallery = obj("gallery", [{"type": "clip", "rect": vec(32, 120, 1216, 576), "anchor": vec(0, 0)}],
                  children=[obj("selection", [image((35, 145, 80, 130), GOLD, radius=8.0)])] + headers +
                  [obj("cards", children=cards)])
    # Beside the gallery's rows, or the card's texts when they are taller than their place.
    scroll_bar = [obj("scroll_track", [image((1232, 124, 8, 576), [1.0, 1.0, 1.0, 0.12], radius=4.0)]),
                  obj("scroll_thumb", [image((1232, 124, 8, 120), GOLD, radius=4.0)])]

    col_a, col_b = 400.0, 820.0
    sections = [  # (x, y of the heading, height of the text)
        (col_a, 178, 64), (col_a, 272, 170), (col_b, 178, 130), (col_b, 340, 130), (col_b, 502, 130), (col_a, 474, 150),
    ]
    section_titles, section_texts = [], []
    for k, (x, y, h) in enumerate(sections):
        # Each cut at the parchment's edge, where a long card's texts scroll.
        clip = {"type": "clip", "rect": vec(372, 112, 876, 592), "anchor": vec(0, 0)}
        section_titles.append(obj(f"section_title_{k}", [text("", (x, y, 400, 26), size=20, color=SECTION_INK,
                                                              bold=True), dict(clip)]))
        section_texts.append(obj(f"section_text_{k}", [text("", (x, y + 26, 400, h), size=18, color=INK), dict(clip)]))
    detail = obj("detail", children=[
        obj("card", [textured((56, 124, 300, 514), FACES, radius=10.0)]),
        obj("parchment", [textured((372, 112, 876, 592), PARCHMENT, radius=12.0)]),
        obj("name", [text("", (400, 126, 820, 44), size=32, color=INK, bold=True)]),
    ] + section_titles + section_texts + [
        named(button("previous", (56, 648, 90, 52), "previous_card", None, "\u25c0", label_size=24, target=target,
                     pad=0), "previous_card"),
        named(button("next", (266, 648, 90, 52), "next_card", None, "\u25b6", label_size=24, target=target, pad=0),
              "next_card"),
    ], active=False)

    panel = obj("panel", children=screen_frame("deck", "deck", strings) + [gallery, detail] + scroll_bar,
                active=False)
    base = "ui/deck/panel"
    component = screen_component("deck_screen", "deck")
    component.update({
        "cards": [f"{base}/gallery/cards/card_{i:02d}" for i in range(DECK_SIZE)],
        "headers": [f"{base}/gallery/heading_{g}" for g in range(5)],
        "selection": f"{base}/gallery/selection",
        "title": f"{base}/title",
        "gallery": f"{base}/gallery",
        "detail": f"{base}/detail",
        "detail_card": f"{base}/detail/card",
        "detail_name": f"{base}/detail/name",
        "detail_parchment": f"{base}/detail/parchment",
        "previous_control": f"{base}/detail/previous",
        "next_control": f"{base}/detail/next",
        "scroll_track": f"{base}/scroll_track",
        "scroll_thumb": f"{base}/scroll_thumb",
        "section_titles": [f"{base}/detail/section_title_{k}" for k in range(6)],
        "section_texts": [f"{base}/detail/section_text_{k}" for k in range(6)],
    })
    return obj("deck", [component], [panel])


# Enough rows for the tallest canvas the interface lays out for (1000 x 2333 units, a 9:21
# window); the list shows as many of them as its height takes.
JOURNAL_ROWS = 36


def build_journal_screen(strings):
    target = "ui/journal"
    base = "ui/journal/panel"
    rows = []
    for r in range(JOURNAL_ROWS):
        y = 124 + r * 62
        rows.append(obj(f"row_{r}", [image((40, y, 1200, 54), BUTTON, radius=12.0),
                                     {"type": "button", "rect": vec(40, y, 1200, 54),
                                      "on_press": {"target": target, "message": "open_entry", "arg": r}}], [
            obj("when", [text("", (60, y, 380, 54), size=19, color=LIGHT, valign="middle")]),
            obj("what", [text("", (450, y, 770, 54), size=19, color=GOLD, valign="middle")]),
        ]))
    entries_list = obj("list", children=[obj("selection", [image((36, 120, 1208, 62), GOLD, radius=14.0)])] + rows + [
        obj("empty", [text("", (140, 300, 1000, 100), size=24, color=LIGHT, align="center", valign="middle")]),
        button("clear", (40, 646, 300, 52), "ask_clear", None, "", label_size=22, target=target),
        obj("filter", children=[
            obj("text", [text("", (150, 646, 330, 52), size=19, color=GOLD, valign="middle")]),
            button("show_all", (490, 646, 200, 52), "show_all", None, "", label_size=19, target=target),
        ], active=False),
        button("stats", (700, 646, 170, 52), "show_stats", None, "", label_size=19, target=target),
        button("export", (880, 646, 125, 52), "ask_export", None, "", label_size=18, target=target),
        button("import", (1015, 646, 125, 52), "import_journal", None, "", label_size=18, target=target),
    ])

    slots = [obj(f"slot_{k}", [textured((70, 330, 64, 110), FACES),
                               {"type": "button", "rect": vec(70, 330, 64, 110),
                                "on_press": {"target": target, "message": "show_position", "arg": k}}])
             for k in range(10)]
    entry = obj("entry", children=[
        obj("heading", [text("", (40, 108, 560, 64), size=21, color=LIGHT)]),
        obj("selection", [image((65, 325, 74, 120), GOLD, radius=8.0)]),
    ] + slots + [
        obj("parchment", [textured((632, 112, 616, 528), PARCHMENT, radius=12.0)]),
        obj("position_title", [text("", (664, 130, 552, 40), size=28, color=INK, bold=True)]),
        obj("position_subtitle", [text("", (664, 172, 552, 66), size=18, color=INK)]),
        obj("card_name", [text("", (664, 244, 552, 40), size=26, color=INK, bold=True)]),
        obj("meaning", [text("", (664, 292, 552, 340), size=18, color=INK)]),
        obj("note", [text("", (150, 560, 420, 84), size=16, color=LIGHT)]),
        button("filter_card", (150, 650, 260, 50), "filter_by_card", None, "", label_size=17, target=target),
        button("copy", (640, 650, 118, 50), "copy_entry", None, "", label_size=16, pad=4, target=target),
        button("note_control", (764, 650, 150, 50), "edit_note", None, "", label_size=16, pad=4, target=target),
        button("export", (920, 650, 106, 50), "ask_export_entry", None, "", label_size=16, pad=4, target=target),
        button("delete", (1032, 650, 108, 50), "ask_delete", None, "", label_size=16, pad=4, target=target),
    ], active=False)

    editor = obj("editor", children=[
        obj("dim", [image((0, 0, 1280, 720), SCREEN_DIM, radius=0.0)]),
        obj("box", [image((240, 140, 800, 440), PANEL[:3] + [0.97], radius=18.0)]),
        obj("title", [text("", (270, 154, 500, 42), size=28, color=GOLD, bold=True, valign="middle")]),
        obj("paper", [textured((270, 204, 740, 272), PARCHMENT, radius=10.0)]),
        obj("field", [text("", (292, 216, 696, 250), size=20, color=INK)]),
        obj("counter", [text("", (790, 482, 220, 28), size=17, color=LIGHT, align="right", valign="middle")]),
        button("save", (460, 516, 170, 52), "save_note", None, "", label_size=21, target=target),
        button("cancel", (650, 516, 170, 52), "cancel_note", None, "", label_size=21, target=target),
    ], active=False)

    stats = build_journal_stats(target)

    confirm = obj("confirm", children=[
        obj("dim", [image((0, 0, 1280, 720), SCREEN_DIM, radius=0.0)]),
        obj("box", [image((390, 240, 500, 240), PANEL[:3] + [0.97], radius=18.0)]),
        obj("question", [text("", (414, 262, 452, 120), size=24, color=LIGHT, align="center", valign="middle")]),
        button("yes", (450, 400, 160, 54), "confirm_yes", None, "", label_size=22, target=target),
        button("no", (670, 400, 160, 54), "confirm_no", None, "", label_size=22, target=target),
    ], active=False)

    panel = obj("panel", children=screen_frame("journal", "journal", strings) + [entries_list, entry, stats, editor,
                                                                                 confirm], active=False)
    notice = obj("notice", [image((290, 566, 700, 58), BUTTON[:3] + [0.97], radius=14.0)], [
        obj("text", [text("", (306, 566, 668, 58), size=19, color=LIGHT, align="center", valign="middle")]),
    ], active=False)
    component = screen_component("journal_screen", "journal")
    component.update({
        "title": f"{base}/title",
        "list": f"{base}/list",
        "rows": [f"{base}/list/row_{r}" for r in range(JOURNAL_ROWS)],
        "row_when": [f"{base}/list/row_{r}/when" for r in range(JOURNAL_ROWS)],
        "row_what": [f"{base}/list/row_{r}/what" for r in range(JOURNAL_ROWS)],
        "row_selection": f"{base}/list/selection",
        "empty_note": f"{base}/list/empty",
        "clear_control": f"{base}/list/clear",
        "clear_label": f"{base}/list/clear/label",
        "entry": f"{base}/entry",
        "entry_heading": f"{base}/entry/heading",
        "slots": [f"{base}/entry/slot_{k}" for k in range(10)],
        "slot_selection": f"{base}/entry/selection",
        "position_title": f"{base}/entry/position_title",
        "position_subtitle": f"{base}/entry/position_subtitle",
        "card_name": f"{base}/entry/card_name",
        "meaning": f"{base}/entry/meaning",
        "copy_control": f"{base}/entry/copy",
        "copy_label": f"{base}/entry/copy/label",
        "delete_control": f"{base}/entry/delete",
        "delete_label": f"{base}/entry/delete/label",
        "entry_parchment": f"{base}/entry/parchment",
        "confirm": f"{base}/confirm",
        "confirm_dim": f"{base}/confirm/dim",
        "confirm_box": f"{base}/confirm/box",
        "confirm_text": f"{base}/confirm/question",
        "yes_control": f"{base}/confirm/yes",
        "no_control": f"{base}/confirm/no",
        "yes_label": f"{base}/confirm/yes/label",
        "no_label": f"{base}/confirm/no/label",
        "notice": "ui/journal/notice",
        "notice_text": "ui/journal/notice/text",
        "note_text": f"{base}/entry/note",
        "note_label": f"{base}/entry/note_control/label",
        "entry_export_label": f"{base}/entry/export/label",
        "filter_card_label": f"{base}/entry/filter_card/label",
        "stats_label": f"{base}/list/stats/label",
        "export_label": f"{base}/list/export/label",
        "import_label": f"{base}/list/import/label",
        "filter_bar": f"{base}/list/filter",
        "filter_text": f"{base}/list/filter/text",
        "show_all_label": f"{base}/list/filter/show_all/label",
        "editor": f"{base}/editor",
        "editor_title": f"{base}/editor/title",
        "editor_field": f"{base}/editor/field",
        "editor_counter": f"{base}/editor/counter",
        "save_label": f"{base}/editor/save/label",
        "cancel_label": f"{base}/editor/cancel/label",
        "deck": "ui/deck",
        "bar_length": STATS_BAR,
    })
    component.update(stats_fields(f"{base}/stats"))
    return obj("journal", [component], [panel, notice])


# The statistics view: bars for the spreads and the suits, rings of dots for the major arcana's
# share and the yes/no answers, the faces of the cards drawn most often. It keeps within x 150 to
# 1130, the part of the reference canvas a 4:3 window shows.
STATS_BAR = 170.0
RING_DOTS = 36
TOP_CARDS = 5
SPREAD_ROW_Y = 204
SUIT_ROW_Y = 466
ROW_STEP = 52


def ring(name, centre, radius):
    cx, cy = centre
    dots = []
    for i in range(RING_DOTS):
        angle = math.radians(-90.0 + 360.0 * i / RING_DOTS)
        x, y = cx + radius * math.cos(angle) - 7.0, cy + radius * math.sin(angle) - 7.0
        dots.append(obj(f"dot_{i:02d}", [image((r6(x), r6(y), 14, 14), LIGHT, radius=7.0)]))
    return obj(name, children=dots)


def build_journal_stats(target):
    def bar_rows(prefix, y0, message):
        rows = []
        for k in range(4):
            y = y0 + k * ROW_STEP
            components = [image((150, y, 440, 44), BUTTON, radius=12.0)]
            if message:
                components.append({"type": "button", "rect": vec(150, y, 440, 44),
                                   "on_press": {"target": target, "message": message, "arg": k}})
            rows.append(obj(f"{prefix}_{k}", components, [
                obj("name", [text("", (164, y, 190, 44), size=17, color=LIGHT, valign="middle")]),
                obj("bar", [image((356, y + 10, STATS_BAR, 24), GOLD, radius=6.0)]),
                obj("count", [text("", (526, y, 52, 44), size=19, color=GOLD, align="right", valign="middle",
                                   bold=True)]),
            ]))
        return rows

    periods = [button(f"period_{k}", (640 + k * 166, 112, 158, 42), "stats_period", k, "", label_size=15, pad=6,
                      target=target) for k in range(3)]
    headings = [obj(f"heading_{k}", [text("", rect, size=20, color=GOLD, bold=True, valign="middle")])
                for k, rect in enumerate([(150, 166, 440, 32), (640, 166, 230, 32), (150, 428, 440, 32),
                                          (640, 428, 490, 32), (880, 166, 250, 32)])]
    tops = []
    for k in range(TOP_CARDS):
        x = 640 + k * 100
        tops.append(obj(f"top_{k}", [textured((x, 466, 86, 148), FACES, radius=6.0),
                                     {"type": "button", "rect": vec(x, 466, 86, 148),
                                      "on_press": {"target": target, "message": "stats_card", "arg": k}}], [
            obj("count", [text("", (x, 618, 86, 28), size=18, color=GOLD, align="center", valign="middle", bold=True)]),
        ]))
    return obj("stats", children=[
        obj("total", [text("", (150, 112, 440, 42), size=21, color=LIGHT, valign="middle")]),
    ] + periods + headings + bar_rows("spread", SPREAD_ROW_Y, "stats_spread") + bar_rows("suit", SUIT_ROW_Y, None) + [
        ring("major_ring", (745, 296), 80),
        obj("major_value", [text("", (655, 272, 180, 48), size=30, color=LIGHT, align="center", valign="middle")]),
        obj("major_chance", [text("", (635, 390, 220, 26), size=15, color=LIGHT, align="center", valign="middle")]),
        ring("answer_ring", (1010, 296), 80),
        obj("answer_legend", [text("", (880, 390, 260, 26), size=14, color=LIGHT, align="center", valign="middle")]),
    ] + tops, active=False)


def stats_fields(at):
    return {
        "stats": at,
        "stats_total": f"{at}/total",
        "period_buttons": [f"{at}/period_{k}" for k in range(3)],
        "period_labels": [f"{at}/period_{k}/label" for k in range(3)],
        "stats_headings": [f"{at}/heading_{k}" for k in range(5)],
        "spread_names": [f"{at}/spread_{k}/name" for k in range(4)],
        "spread_bars": [f"{at}/spread_{k}/bar" for k in range(4)],
        "spread_counts": [f"{at}/spread_{k}/count" for k in range(4)],
        "major_ring": [f"{at}/major_ring/dot_{i:02d}" for i in range(RING_DOTS)],
        "major_value": f"{at}/major_value",
        "major_chance": f"{at}/major_chance",
        "suit_names": [f"{at}/suit_{k}/name" for k in range(4)],
        "suit_bars": [f"{at}/suit_{k}/bar" for k in range(4)],
        "suit_counts": [f"{at}/suit_{k}/count" for k in range(4)],
        "top_cards": [f"{at}/top_{k}" for k in range(TOP_CARDS)],
        "top_counts": [f"{at}/top_{k}/count" for k in range(TOP_CARDS)],
        "answer_ring": [f"{at}/answer_ring/dot_{i:02d}" for i in range(RING_DOTS)],
        "answer_legend": f"{at}/answer_legend",
    }


def principal_fields(strings):
    def paths(prefix, n):
        return [f"{prefix}_{k}" for k in range(n)]

    fields = {
        "type": "principal",
        "fx": "ritual_fx",
        "gitana": "gitana",
        "boton_text": [
            "ui/home/cross/label", "ui/home/love/label", "ui/home/yes_no/label", "ui/home/day/label",
            "ui/home/spell/label", "ui/home/again/label", "ui/home/music/label", "ui/home/privacy/label",
            "ui/offer/message",
        ],
        "papiro": "sheet",
        "panel_cruz": "ui/sheet_panel",
        "panel_pregunta": "ui/question",
        "panel_home": "ui/home",
        "panel_video": "ui/offer",
        "pregunta": "ui/question/prompt",
        "cartas_cruz": [None] * 10,
        "cruz_posicion": paths("poses/cross/pos", 10),
        "amor_posicion": paths("poses/love/pos", 3),
        "sino_posicion": paths("poses/yes_no/pos", 1),
        "dia_posicion": paths("poses/day/pos", 1),
        "cruz_posicion2": paths("poses/cross_rest/rest", 10),
        "amor_posicion2": paths("poses/love_rest/rest", 3),
        "sino_posicion2": paths("poses/yes_no_rest/rest", 1),
        "dia_posicion2": paths("poses/day_rest/rest", 1),
        "centro_mesa": "poses/table_centre",
        "montos": ["piles/pile_0", "piles/pile_1", "piles/pile_2"],
    }
    for k, lang in enumerate(LANGUAGES):
        fields[f"menu{k}"] = strings[lang]["menu"]
    for k, lang in enumerate(LANGUAGES):
        fields[f"tit_text{k}"] = strings[lang]["tit_text"]
        fields[f"sub_text{k}"] = strings[lang]["sub_text"]
    fields.update({
        "texto_titulo": "ui/sheet_panel/title",
        "texto_subtitulo": "ui/sheet_panel/subtitle",
        "texto_dia": "ui/sheet_panel/day_line",
        "texto_titcarta": "ui/sheet_panel/card_name",
        "texto_significado": "ui/sheet_panel/meaning",
        "carta_papiro": "poses/to_sheet",
        "carta_papiro2": "sheet/sheet_card",
        "cartas": [f"deck/card_{i:02d}" for i in range(DECK_SIZE)],
        "info_txt": [f"texts/cards_{lang}.txt" for lang in LANGUAGES],
        "corneta": "ui/home/music/horn",
        "texto_contador": "ui/sheet_panel/counter",
        "sonido": "click_sound",
        "reading_ended": [{"target": "ui/journal", "message": "record_reading"}],
    })
    return fields


def render():
    return json.dumps(build_scene(), ensure_ascii=False, indent=1) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail if the committed scene differs")
    parser.add_argument("--output", default=OUTPUT)
    args = parser.parse_args()
    content = render()
    if args.check:
        with open(args.output, encoding="utf-8") as f:
            if f.read() != content:
                print(f"{args.output} is stale: run tools/scenes/make_main_scene.py", file=sys.stderr)
                return 1
        return 0
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
