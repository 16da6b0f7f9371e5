#!/usr/bin/env python3
"""Writes the game's screens, the runner template and the level pieces under assets/.

Run from the repository root; the files it writes are committed, so the game needs no tool at run time.
An argument names another folder to write into instead (the content test compares the two).
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
PANEL = {"asset": "UI/Panel"}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write('{"objects": [\n')
        objs = data["objects"]
        f.write(",\n".join("  " + json.dumps(o) for o in objs))
        f.write("\n]")
        for k, v in data.items():
            if k != "objects":
                f.write(",\n " + json.dumps(k) + ": " + json.dumps(v))
        f.write("}\n")


def rect(amin, amax, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"m_AnchorMin": list(amin), "m_AnchorMax": list(amax),
                                                 "m_SizeDelta": list(size), "m_AnchoredPosition": list(pos),
                                                 "m_Pivot": list(pivot)}}


def text(t, size, color="#FFFFFF", bold=True, align="MiddleCenter"):
    f = {"m_Text": t, "m_FontSize": size, "m_Color": color, "m_Alignment": align, "m_RaycastTarget": False}
    if bold:
        f["m_FontStyle"] = "Bold"
    return {"type": "Text", "fields": f}


def shade(px=3):
    """A soft dark edge, so text over the world reads on every level's sky and ground."""
    return {"type": "Outline", "fields": {"m_EffectColor": [0, 0, 0, 0.4], "m_EffectDistance": [px, -px]}}


def ease(slide=(0, 0), scale=1, fade=False, delay=0, seconds=0.35, kind="OUT_CUBIC"):
    """Eases the element in whenever its screen shows, on the unscaled clock."""
    return {"type": "EaseIn", "fields": {"m_slideFrom": list(slide), "m_scaleFrom": scale, "m_fade": fade,
                                         "m_delay": delay, "m_duration": seconds, "m_ease": kind}}


# Every screen's easing is over by then, so a control is still when a finger (or the bot) meets it.
# Controls only pop about their own centre or travel a little, so a tap made while they ease in
# (its press and release a frame apart) still lands on them.
EASE_DONE = 0.45


def panel(color, raycast=True):
    return {"type": "Image", "fields": {"m_Color": color, "m_Sprite": PANEL, "m_Type": "Sliced",
                                        "m_Border": [12, 12, 12, 12], "m_RaycastTarget": raycast}}


class Screen:
    def __init__(self, cls, background=None, music=None):
        self.objs = []
        comps = [rect((0, 0), (1, 1)), {"type": cls, "id": 2}]
        if music:
            comps.append({"type": "ScreenMusic", "fields": {"m_music": {"audioClip": {"asset": music}, "volume": 0.7}}})
        if background:
            comps.insert(1, {"type": "Image", "fields": {"m_Color": background, "m_RaycastTarget": False}})
        self.objs.append({"id": 1, "name": cls, "components": comps})
        # Controls keep out of a notched phone's bands.
        self.objs.append({"id": 3, "name": "Safe", "parent": 1,
                          "components": [rect((0, 0), (1, 1)), {"type": "TesselCanvas"}]})
        self.next = 10

    def add(self, name, comps, parent=3):
        oid = self.next
        self.next += 1
        self.objs.append({"id": oid, "name": name, "parent": parent, "components": comps})
        return oid

    def button(self, name, label, color, target, method, size, pos, anchor=(0.5, 0.5), font=64, cls=None, parent=3,
               intro=None):
        oid = self.next
        comps = [rect(anchor, anchor, size, pos), panel(color),
                 {"type": "Button", "fields": {"m_TargetGraphic": {"ref": oid, "component": "Image"},
                                               "m_OnClick": [{"target": {"ref": target}, "method": method}]}}]
        if cls:
            comps.insert(2, {"type": cls, "id": oid * 100})
            comps[-1]["fields"]["m_OnClick"][0]["target"] = {"ref": oid * 100}
        if intro:
            comps.append(intro)
        self.add(name, comps, parent=parent)
        self.add("Label", [rect((0, 0), (1, 1)), text(label, font)], parent=oid)
        return oid


def screens():
    s = Screen("StartScreen", music="Audio/MusicMenu")
    # The title drops in, the lines under it fade up after it and PLAY pops.
    s.add("Title", [rect((0.5, 1), (0.5, 1), (1000, 200), (0, -260), (0.5, 1)), text("TESSEL RUN", 150, "#FFFFFF"), shade(4),
                    ease(slide=(0, 220), fade=True, seconds=0.4, kind="OUT_BACK")])
    s.add("Tagline", [rect((0.5, 1), (0.5, 1), (1000, 80), (0, -460), (0.5, 1)),
                      text("Slow time. Shrink the way.", 52, "#FFE7A8", bold=False), shade(2),
                      ease(slide=(0, -40), fade=True, delay=0.1, seconds=0.3)])
    level = s.next
    s.add("Level", [rect((0.5, 1), (0.5, 1), (800, 120), (0, -560), (0.5, 1)), text("Level 1", 88, "#FFFFFF"), shade(3),
                    {"type": "LevelNumberLabel", "fields": {"m_text": {"ref": level, "component": "Text"},
                                                            "m_format": "Level {0}"}},
                    ease(slide=(0, -40), fade=True, delay=0.15, seconds=0.3)])
    s.button("Start", "PLAY", "#3CB371", 2, "StartGame", (640, 200), (0, 360), (0.5, 0), font=88,
             intro=ease(scale=0, seconds=EASE_DONE, kind="OUT_BACK"))
    s.button("Settings", "Settings", "#2E3950", None, "OnPress", (300, 120), (-190, -100), (1, 1), font=44,
             cls="SettingsButton", intro=ease(slide=(120, 0), fade=True, delay=0.1, seconds=0.35))
    write("Resources/Prefabs/Screens/StartScreen.prefab.json", {"objects": s.objs})

    g = Screen("GameScreen", music="Audio/MusicMain")
    # The whole screen takes the finger; its image is clear but catches the press.
    g.objs.insert(1, {"id": 4, "name": "TouchArea", "parent": 1,
                      "components": [rect((0, 0), (1, 1)), {"type": "Image", "fields": {"m_Color": [0, 0, 0, 0]}},
                                     {"type": "TouchArea"}]})
    g.add("Hint", [rect((0.5, 0), (0.5, 0), (1000, 90), (0, 180), (0.5, 0)),
                   text("Hold to slow time, slide to shrink", 50, "#FFFFFF"), shade(2),
                   ease(slide=(0, -60), fade=True, delay=0.1, seconds=0.35)])
    write("Resources/Prefabs/Screens/GameScreen.prefab.json", {"objects": g.objs})

    for cls, title, colour, label, button in (("LevelCompleteScreen", "LEVEL COMPLETE!", "#FFD25A", "NEXT LEVEL", "#3CB371"),
                                             ("GameOverScreen", "GAME OVER", "#FF7A6B", "TRY AGAIN", "#E8644F")):
        e = Screen(cls, background=[0.05, 0.07, 0.12, 0.55])
        # The world dims, the card rises into place and its control pops last.
        e.objs[0]["components"].append(ease(fade=True, seconds=0.3, kind="LINEAR"))
        card = e.add("Card", [rect((0.5, 0.5), (0.5, 0.5), (900, 620), (0, 80)), panel("#2E3950", raycast=False),
                              {"type": "CanvasGroup"}, ease(slide=(0, -80), fade=True, seconds=0.35, kind="OUT_BACK")])
        e.add("Title", [rect((0.5, 1), (0.5, 1), (860, 160), (0, -70), (0.5, 1)), text(title, 80, colour)], parent=card)
        lvl = e.next
        e.add("Level", [rect((0.5, 1), (0.5, 1), (860, 90), (0, -250), (0.5, 1)), text("Level 1", 60, "#E6ECF5", bold=False),
                        {"type": "LevelNumberLabel", "fields": {"m_text": {"ref": lvl, "component": "Text"},
                                                                "m_format": "Level {0}" if cls == "GameOverScreen" else "Next: level {0}"}}],
              parent=card)
        e.button("Continue", label, button, 2, "ResetGame", (640, 180), (0, -200), font=72, parent=card,
                 intro=ease(scale=0.5, delay=0.15, seconds=EASE_DONE - 0.15, kind="OUT_BACK"))
        write("Resources/Prefabs/Screens/%s.prefab.json" % cls, {"objects": e.objs})

    l = Screen("LevelSelectScreen", background="#1B2233")
    l.add("Title", [rect((0.5, 1), (0.5, 1), (900, 160), (0, -200), (0.5, 1)), text("Levels", 100)])
    write("Resources/Prefabs/Screens/LevelSelectScreen.prefab.json", {"objects": l.objs})


def runner():
    m = lambda prim, mat: [{"type": "MeshFilter", "fields": {"m_Primitive": prim}},
                           {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": mat}]}}]
    states = ["Character_Idle_01", "Character_Run", "Character_Celebration"]
    objs = [
        {"id": 1, "name": "Runner", "layer": "Character", "active": False, "transform": {"position": [0, 1, 0]},
         "components": [
             {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8}},
             {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": False, "constraints": 112}},
             {"type": "Animator", "fields": {"m_controller": {"asset": "Anim/RunnerController"}}},
             {"type": "UIAnimator", "fields": {"m_animStates": [{"animationName": n} for n in states]}},
             {"type": "CharacteraAnimator"},
             {"type": "CharacterPlayer", "fields": {
                 "m_baseMovementSpeed": 7, "m_accelTimer": 0.8,
                 "m_model": {"ref": 2, "component": "Transform"},
                 "m_rayVFX": {"ref": 9, "component": "ParticleSystem"},
                 "m_rigidbodies": [{"ref": i, "component": "Rigidbody"} for i in (3, 4, 5, 6, 7, 8)]}}]},
        {"id": 2, "name": "Model", "parent": 1, "layer": "Character", "transform": {"position": [0, -0.9, 0]}},
    ]
    # Rounded parts, each a ragdoll bone: authored kinematic with trigger colliders.
    parts = [(3, "Hips", "Capsule", [0, 0.95, 0], [0.5, 0.35, 0.4], 0.25),
             (4, "Chest", "Capsule", [0, 1.3, 0], [0.55, 0.4, 0.42], 0.27),
             (5, "Head", "Sphere", [0, 1.72, 0], [0.42, 0.42, 0.42], 0.21),
             (6, "LegL", "Capsule", [-0.14, 0.42, 0], [0.2, 0.42, 0.2], 0.1),
             (7, "LegR", "Capsule", [0.14, 0.42, 0], [0.2, 0.42, 0.2], 0.1),
             (8, "Arms", "Capsule", [0, 1.3, 0], [0.95, 0.14, 0.14], 0.07)]
    for oid, name, prim, pos, scale, radius in parts:
        mat = "Materials/RunnerSkin" if name == "Head" else "Materials/RunnerBody"
        objs.append({"id": oid, "name": name, "parent": 2, "layer": "Character",
                     "transform": {"position": pos, "scale": scale},
                     "components": m(prim, mat) + [
                         {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.5}},
                         {"type": "Rigidbody", "fields": {"mass": 3, "isKinematic": True}}]})
    # The bones hang together by character joints, each to the bone it grows from.
    joints = {4: (3, [0, -0.5, 0]), 5: (4, [0, -0.5, 0]), 6: (3, [0, 0.5, 0]), 7: (3, [0, 0.5, 0]), 8: (4, [0, 0, 0])}
    for o in objs:
        if o["id"] in joints:
            parent, anchor = joints[o["id"]]
            o["components"].append({"type": "CharacterJoint", "fields": {
                "connectedBody": {"ref": parent, "component": "Rigidbody"}, "anchor": anchor,
                "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 30, "swing2Limit": 30}})
    objs.append({"id": 9, "name": "Ray", "parent": 1, "transform": {"position": [0, 0.6, 0.4], "rotation": {"euler": [0, 0, 0]}},
                 "components": [{"type": "ParticleSystem", "fields": {
                     "m_EmissionRate": 60, "m_StartLifetime": 0.5, "m_StartSpeed": 9, "m_StartSize": 0.22,
                     "m_StartColor": "#9FE8FF", "m_ConeAngle": 6, "m_ConeRadius": 0.1, "m_MaxParticles": 80,
                     "m_Seed": 3, "m_PlayOnAwake": False}}]})
    write("Resources/Prefabs/Character/Runner.prefab.json", {"objects": objs})


def spline(knots, per=64):
    """Points of the track as the game's spline draws it: Hermite segments, Catmull-Rom tangents."""
    n = len(knots)
    sub = lambda a, b: [a[i] - b[i] for i in range(3)]

    def tangent(i):
        if i == 0:
            return sub(knots[1], knots[0])
        if i == n - 1:
            return sub(knots[n - 1], knots[n - 2])
        return [v * 0.5 for v in sub(knots[i + 1], knots[i - 1])]

    pts = []
    for i in range(n - 1):
        p0, p1, m0, m1 = knots[i], knots[i + 1], tangent(i), tangent(i + 1)
        for s in range(per + (1 if i == n - 2 else 0)):
            t = s / per
            h00, h10, h01, h11 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t, -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
            pts.append([h00 * p0[k] + h10 * m0[k] + h01 * p1[k] + h11 * m1[k] for k in range(3)])
    return pts


# The runner's capsule, around the track's centre line, and the room a moving obstacle must leave.
RUNNER_RADIUS = 0.35
RUNNER_HEIGHT = (0.1, 1.9)
BLOCK_MARGIN = 0.25
# Metres from the range zone to the nearest point an obstacle may reach: the slowed approach
# needs that much room for the slide that clears it.
RANGE_ROOM = 3.5
# The gates' and blobs' solid boxes: width across the track, depth along it.
SOLID = {"scale": (3.6, 0.8), "mesh": (2.6, 1.0)}
# Both ends of a pass rest: a smoothstep, slopes 0 at both keys.
EASE_IN_OUT = [{"time": 0, "value": 0}, {"time": 1, "value": 1}]


def smoothstep(f):
    return f * f * (3 - 2 * f)


def motion_pose(move, phase):
    """Where a moving obstacle stands, in its holder's frame, `phase` seconds into its pattern."""
    kind, size, seconds, _ = move
    passes = int(phase // seconds)
    f = smoothstep(phase / seconds - passes)
    if passes % 2:
        f = 1 - f
    v = -size + 2 * size * f
    return ([round(v, 4), 0, 0], [0, 0, 0]) if kind == "slide" else ([0, 0, 0], [0, round(v, 3), 0])


def check_motion(name, obstacle, move):
    """Refuses a moving obstacle the runner could pass without shrinking it, or meet before its range."""
    kind, size, seconds, offset = move
    width, depth = SOLID[obstacle]
    if not (seconds > 0 and 0 <= offset < seconds and size > 0):
        raise ValueError("%s: %s needs a positive size and time, and an offset within one pass" % (name, kind))
    if kind == "slide":
        # The solid box must cover the runner's line at both ends of the slide.
        if size + RUNNER_RADIUS + BLOCK_MARGIN > width / 2:
            raise ValueError("%s: a slide of %s m opens the track beside the %s obstacle" % (name, size, obstacle))
        reach = depth / 2
    elif kind == "swing":
        # Turning about the track's centre it always stands across the line; at its widest it
        # comes nearer the range zone.
        if obstacle != "scale" or size > 45:
            raise ValueError("%s: only a gate swings, by 45 degrees at most" % name)
        a = math.radians(size)
        reach = width / 2 * math.sin(a) + depth / 2 * math.cos(a)
    else:
        raise ValueError("%s: no motion %r" % (name, kind))
    if reach + RUNNER_RADIUS > 6 - RANGE_ROOM:
        raise ValueError("%s: the %s obstacle reaches too near its range zone" % (name, kind))


def mover(new, name, parent, pose, move):
    """A holder standing across the track whose pattern movement carries the obstacle made next."""
    kind, size, seconds, offset = move
    holder = new({"name": "Mover", "parent": parent, "transform": pose, "components": []})
    # The obstacle is made next, so it takes the following id.
    target = holder + 1
    position, euler = motion_pose(move, offset)
    axis = [1, 0, 0] if kind == "slide" else [0, 1, 0]
    fields = {"m_type": "POSITION" if kind == "slide" else "ROTATION",
              "m_initial": [-size * a if a else 0 for a in axis], "m_end": [size * a if a else 0 for a in axis],
              "m_pingpong": True, "m_duration": seconds, "m_loops": -1, "m_curve": EASE_IN_OUT,
              "m_timeOffset": offset, "m_playAtStart": True,
              "m_MovementTransform": {"ref": target, "component": "Transform"}}
    return holder, {"position": position, "rotation": {"euler": euler}}, fields


def level(name, knots, obstacles, moves=None):
    """knots: track points, z rising; obstacles: (kind, z) with kind "scale" or "mesh"; moves: the
    motions of some obstacles by their index, (kind, size, seconds a pass, seconds in at load)
    with kind "slide" (metres either side) or "swing" (degrees either way)."""
    moves = moves or {}
    for index in moves:
        if not 0 <= index < len(obstacles):
            raise ValueError("%s: a motion for obstacle %s, which the level does not have" % (name, index))
    objs = [{"id": 1, "name": name, "components": [{"type": "SceneRoot", "fields": {
        "m_startPosition": [0, 0, 0], "m_endPosition": knots[-1], "m_endPointForward": [0, 0, 1]}}]},
            {"id": 2, "name": "Track", "parent": 1, "transform": {"position": [0, 0.02, 0]},
             "components": [{"type": "TrackSpline", "fields": {"m_closed": False,
                                                                "m_knots": [{"position": k} for k in knots]}},
                            {"type": "TrackRibbon", "fields": {"m_Width": 4, "m_SamplesPerMetre": 2}},
                            {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Materials/Track"}]}}]},
            {"id": 3, "name": "Runner", "parent": 1, "components": [{"type": "RunnerSpawner", "fields": {
                "m_template": {"asset": "Prefabs/Character/Runner"}, "m_spline": {"ref": 2, "component": "TrackSpline"}}}]}]
    nid = [10]
    pts = spline(knots)

    def new(o):
        o["id"] = nid[0]
        nid[0] += 1
        objs.append(o)
        return o["id"]

    def at(z, lift=0.0):
        # The track's point at depth z, and its heading there, so gates and triggers stand across it.
        for a, b in zip(pts, pts[1:]):
            if a[2] <= z <= b[2]:
                t = (z - a[2]) / (b[2] - a[2]) if b[2] > a[2] else 0
                p = [round(a[k] + (b[k] - a[k]) * t, 3) for k in range(3)]
                yaw = round(math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 2)
                p[1] = round(p[1] + lift, 3)
                return {"position": p, "rotation": {"euler": [0, yaw, 0]}}
        raise ValueError("%s: z %s is off the track" % (name, z))

    looks = {"m_normalMat": {"asset": "Materials/ObstacleNormal"}, "m_inRangeMat": {"asset": "Materials/ObstacleInRange"},
             "m_activeMat": {"asset": "Materials/ObstacleActive"}}
    last = knots[0][2]
    for index, (kind, z) in enumerate(obstacles):
        # The slow-down is granted before the obstacle is in range, and never behind the one before.
        if z - 12 <= last + 2:
            raise ValueError("%s: obstacle at z %s is too close to the one before" % (name, z))
        last = z
        new({"name": "EnableShrink", "parent": 1, "tag": "EnableShrink", "transform": at(z - 12, 1),
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [6, 4, 0.5]}}]})
        parent, pose, pattern = 1, at(z), None
        if index in moves:
            check_motion(name, kind, moves[index])
            parent, pose, pattern = mover(new, name, 1, pose, moves[index])
        if kind == "scale":
            gate = new({"name": "Gate", "parent": parent, "transform": pose, "components": []})
            pivots = []
            for i, px in enumerate((-1.2, 0, 1.2)):
                pv = new({"name": "Pivot%d" % i, "parent": gate, "transform": {"position": [px, 0, 0]}, "components": []})
                new({"name": "Block", "parent": pv, "transform": {"position": [0, 1.1, 0], "scale": [1.1, 2.2, 0.8]},
                     "components": [{"type": "MeshFilter", "fields": {"m_Primitive": "Cube"}},
                                    {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Materials/ObstacleNormal"}]}}]})
                pivots.append({"ref": pv, "component": "Transform"})
            col = new({"name": "Collider", "parent": gate, "layer": "Obstacle", "transform": {"position": [0, 1.1, 0]},
                       "components": [{"type": "BoxCollider", "fields": {"size": [3.6, 2.2, 0.8]}}]})
            fields = dict(looks)
            fields.update({"m_shrinkTime": 0.15, "m_shrinkMaxScale": [1, 1, 1], "m_shrinkMinScale": [1, 0.05, 1],
                           "m_collider": {"ref": col, "component": "BoxCollider"}, "m_pivots": pivots,
                           "m_inputSensitivity": 0.04})
            objs[[o["id"] for o in objs].index(gate)]["components"].append({"type": "ShrinkableScale", "id": 9000 + gate, "fields": fields})
            target = 9000 + gate
        elif kind == "mesh":
            blob = new({"name": "Blob", "parent": parent, "transform": pose, "components": []})
            new({"name": "Mesh", "parent": blob, "transform": {"position": [0, 0, 0], "scale": [2.6, 2.4, 1.2]},
                 "components": [{"type": "SkinnedMeshRenderer", "fields": {
                     "m_Mesh": {"asset": "Meshes/Blob"}, "m_BlendShapeWeights": [0],
                     "m_Materials": [{"asset": "Materials/ObstacleNormal"}]}}]})
            col = new({"name": "Collider", "parent": blob, "layer": "Obstacle", "transform": {"position": [0, 1, 0]},
                       "components": [{"type": "BoxCollider", "fields": {"size": [2.6, 2, 1]}}]})
            fields = dict(looks)
            fields.update({"m_shrinkTime": 0.15, "m_minPoint": 85, "m_collider": {"ref": col, "component": "BoxCollider"},
                           "m_inputSensitivity": -0.08})
            objs[[o["id"] for o in objs].index(blob)]["components"].append({"type": "ShrinkableMesh", "id": 9000 + blob, "fields": fields})
            target = 9000 + blob
        else:
            raise ValueError("%s: no obstacle kind %r" % (name, kind))
        if pattern:
            if target - 9000 != parent + 1:
                raise ValueError("%s: the mover lost its obstacle" % name)
            objs[[o["id"] for o in objs].index(parent)]["components"].append({"type": "PatternMovement", "fields": pattern})
        new({"name": "Range", "parent": 1, "transform": at(z - 6, 1),
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [6, 4, 0.5]}},
                            {"type": "ExecuteOnTrigger", "fields": {"m_events": [{"target": {"ref": target},
                                                                                  "method": "OnEnableShrinkTriggerEnter"}]}}]})
    end = knots[-1][2]
    if end - 3 <= last + 2:
        raise ValueError("%s: the finish is too close to the last obstacle" % name)
    new({"name": "Finish", "parent": 1, "tag": "Finish", "transform": at(end - 3, 1),
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [8, 4, 0.5]}}]})
    arch = new({"name": "Arch", "parent": 1, "transform": at(end - 3), "components": []})
    for px in (-2.4, 2.4):
        new({"name": "Post", "parent": arch, "transform": {"position": [px, 1.6, 0], "scale": [0.35, 3.2, 0.35]},
             "components": [{"type": "MeshFilter", "fields": {"m_Primitive": "Cylinder"}},
                            {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Materials/Finish"}]}}]})
    new({"name": "Banner", "parent": arch, "transform": {"position": [0, 3.3, 0], "scale": [5.2, 0.6, 0.3]},
         "components": [{"type": "MeshFilter", "fields": {"m_Primitive": "Cube"}},
                        {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Materials/Finish"}]}}]})
    for template, side, spacing in DECOR_ROWS:
        row = new(decor_row(name, pts, side, template, spacing))
        for c in objs[-1]["components"]:
            if c["type"] == "SplinePlacer":
                c["fields"]["m_spline"]["ref"] = row
    write("Scenes/%s.scene.json" % name, {"objects": objs})


# Decoration rows: which template, how far beside the track's centre (negative: left) and the
# metres between copies.
DECOR_ROWS = [("Lamp", -3.4, 12.0), ("Tree", 4.4, 8.0)]
DECOR_CLEAR = 2.8  # the nearest a row may come to the track's centre line: its half width and room
DECOR_JOINTS = 5.0  # metres between the row's joints, so a bend's inner row keeps its distance


def decor():
    """The row templates, from rounded parts, in materials the level's palette tints."""
    # Copies face along the row; a lamp's arm reaches right, over the track of the left row.
    part = lambda name, prim, pos, scale, mat, euler=(0, 0, 0): {
        "name": name, "parent": 1, "transform": {"position": pos, "scale": scale, "rotation": {"euler": list(euler)}},
                                                "components": [{"type": "MeshFilter", "fields": {"m_Primitive": prim}},
                                                               {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": mat}]}}]}
    templates = {
        "Lamp": [part("Post", "Cylinder", [0, 1.4, 0], [0.16, 1.4, 0.16], "Materials/DecorWood"),
                 part("Arm", "Capsule", [0.3, 2.75, 0], [0.1, 0.35, 0.1], "Materials/DecorWood", [0, 0, 90]),
                 part("Light", "Sphere", [0.62, 2.68, 0], [0.4, 0.4, 0.4], "Materials/DecorLamp")],
        "Tree": [part("Trunk", "Cylinder", [0, 0.6, 0], [0.22, 0.6, 0.22], "Materials/DecorWood"),
                 part("Crown", "Sphere", [0, 1.7, 0], [1.5, 1.4, 1.5], "Materials/DecorLeaf"),
                 part("Top", "Sphere", [0.15, 2.45, 0.05], [0.9, 0.85, 0.9], "Materials/DecorLeaf")],
    }
    for name, parts in templates.items():
        objs = [{"id": 1, "name": name, "components": []}]
        for i, o in enumerate(parts):
            o["id"] = 2 + i
            objs.append(o)
        write("Resources/Prefabs/Decor/%s.prefab.json" % name, {"objects": objs})
    # The palette sets the wood and leaf colours per level; the lamps glow the same everywhere.
    for name, shader, colour in (("DecorWood", "Lit", "#8A6A4A"), ("DecorLeaf", "Lit", "#4F8A4A"),
                                 ("DecorLamp", "Unlit", "#FFF1C4")):
        os.makedirs(os.path.join(ROOT, "Resources/Materials"), exist_ok=True)
        with open(os.path.join(ROOT, "Resources/Materials/%s.asset.json" % name), "w") as f:
            f.write('{"type": "Material", "fields": {"m_Shader": "%s", "m_Color": "%s"}}\n' % (shader, colour))


def decor_row(name, pts, side, template, spacing):
    """A Bezier spline `side` metres beside the track on the ground and a placer along it. The
    joints follow the track every DECOR_JOINTS metres; the handles are a third of the way to the
    neighbours' chord (Catmull-Rom), so the row bends with the track."""
    lengths = [0.0]
    for a, b in zip(pts, pts[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    # Clear of the run-up's start and of the finish arch.
    start, stop = 18.0, lengths[-1] - 6.0
    count = max(2, round((stop - start) / DECOR_JOINTS) + 1)
    joints = []
    i = 0
    for k in range(count):
        want = start + (stop - start) * k / (count - 1)
        while i < len(pts) - 2 and lengths[i + 1] < want:
            i += 1
        a, b = pts[i], pts[i + 1]
        dx, dz = b[0] - a[0], b[2] - a[2]
        n = math.hypot(dx, dz) or 1.0
        # The right of the heading, on the ground.
        joints.append([a[0] + dz / n * side, -0.05, a[2] - dx / n * side])
    points = []
    for k, j in enumerate(joints):
        prev, nxt = joints[max(k - 1, 0)], joints[min(k + 1, len(joints) - 1)]
        tangent = [(nxt[c] - prev[c]) / 6 for c in range(3)]
        if k > 0:
            points.append([j[c] - tangent[c] for c in range(3)])
        points.append(j)
        if k < len(joints) - 1:
            points.append([j[c] + tangent[c] for c in range(3)])
    points = [[round(v, 3) for v in p] for p in points]
    # The row as the game draws it must stay off the track, bends included.
    for k in range(0, len(points) - 1, 3):
        p0, p1, p2, p3 = points[k:k + 4]
        for step in range(9):
            u = step / 8
            q = [(1 - u) ** 3 * p0[c] + 3 * (1 - u) ** 2 * u * p1[c] + 3 * (1 - u) * u * u * p2[c] + u ** 3 * p3[c]
                 for c in range(3)]
            near = min(math.hypot(q[0] - p[0], q[2] - p[2]) for p in pts)
            if near < DECOR_CLEAR:
                raise ValueError("%s: the %s row comes within %.2f m of the track" % (name, template, near))
    density = max(2, round((stop - start) / spacing) + 1)
    if not (2 <= density <= 10000):
        raise ValueError("%s: a row of %s copies" % (name, density))
    return {"name": template + "Row", "parent": 1, "components": [
        {"type": "Spline", "fields": {"m_points": points, "m_modes": ["Aligned"] * len(joints),
                                               "m_distributedEvaluation": True, "m_isInWorldSpace": True}},
        {"type": "SplinePlacer", "fields": {"m_spline": {"ref": "self", "component": "Spline"}, "m_density": density,
                                            "m_objectToSpawn": {"asset": "Prefabs/Decor/" + template},
                                            "m_faceDirection": True}}]}


def blob():
    """A rounded dome whose one blend shape presses it flat."""
    rings, segs = 8, 16
    verts, uvs, flat, tris = [], [], [], []
    for r in range(rings + 1):
        phi = (math.pi / 2) * r / rings
        for sgm in range(segs + 1):
            th = 2 * math.pi * sgm / segs
            x, y, z = 0.5 * math.cos(phi) * math.cos(th), math.sin(phi), 0.5 * math.cos(phi) * math.sin(th)
            verts.append([round(x, 5), round(y, 5), round(z, 5)])
            uvs.append([sgm / segs, r / rings])
            flat.append([round(x * 0.15, 5), round(-y * 0.94, 5), round(z * 0.15, 5)])
    for r in range(rings):
        for sgm in range(segs):
            a = r * (segs + 1) + sgm
            b = a + segs + 1
            tris += [a, b, a + 1, a + 1, b, b + 1]
    full = os.path.join(ROOT, "Resources/Meshes/Blob.mesh.json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump({"vertices": verts, "uv": uvs, "triangles": tris,
                   "blendShapes": [{"name": "Flat", "deltaVertices": flat}]}, f)
        f.write("\n")


# Per level: obstacle count, metres between obstacles, how far the track swings aside and how
# high its hills climb. Each level asks more than the one before.
LEVELS = [(2, 25, 1.5, 0.0), (3, 22, 2.0, 0.0), (4, 20, 2.5, 0.8), (5, 19, 3.0, 1.2),
          (5, 18, 3.5, 1.6), (6, 17, 4.0, 2.0), (7, 16, 4.5, 2.4), (8, 15, 5.0, 2.8)]
# The later levels' moving obstacles, by level and obstacle index: (motion, size, seconds a pass,
# seconds in at load). Gates slide across the track or swing about its centre; blobs sway.
MOVES = {6: {4: ("slide", 1.1, 1.6, 0.0)},
         7: {1: ("swing", 25, 1.3, 0.4), 3: ("slide", 0.6, 1.2, 0.6)},
         8: {2: ("slide", 1.1, 1.4, 0.7), 3: ("slide", 0.6, 1.1, 0.0), 7: ("swing", 30, 1.2, 0.3)}}
# Kinds in play order; each level takes its own slice, so every level from the second has both.
KINDS = ["scale", "mesh", "mesh", "scale", "scale", "mesh", "scale", "mesh", "mesh", "scale"]
# The looks, a level each: the sky's top and horizon, track, ground, obstacles, the decorations'
# wood and leaves. The sky is keyed to the direction of view, its top colour straight up and its
# horizon colour level, and the fog is that horizon colour, so the ground, fully fogged where it
# reaches the horizon, meets a sky of its own colour there and shows no edge at any camera pitch.
# Below the horizon (never seen past the ground) the sky stays the fog's colour.
PALETTES = [("Meadow", "#6F9FD8", "#B9D6F0", "#3C4250", "#6F8F5A", "#E2553F", "#7A5A3E", "#3F7F3A"),
            ("Dusk", "#6A5396", "#E3A0A6", "#4A3B52", "#B07A5A", "#8E44AD", "#5A3E48", "#C0607A"),
            ("Mint", "#5FAFB0", "#BDE8DC", "#35505A", "#7FBF9A", "#F07A3C", "#6A5A4A", "#2F8F74"),
            ("Desert", "#7FB0D8", "#F2D7A6", "#6A4E3A", "#D8B27A", "#2F7FBF", "#8A6A48", "#7A9A4A"),
            ("Berry", "#8160A8", "#E3A6C8", "#3E2F4F", "#B27AA8", "#2DB39A", "#5A4060", "#7A3F8A"),
            ("Ice", "#5E93C8", "#C6E2F5", "#34465E", "#9FC0D6", "#E0405A", "#6A7A8A", "#E8F2FA"),
            ("Ember", "#A04A4A", "#F0A070", "#3B2A2A", "#A8644A", "#FFD03A", "#4A3028", "#D8602A"),
            ("Night", "#1E2850", "#4A5C9A", "#232838", "#3E4A6A", "#FF9A3C", "#2A2E40", "#2E5A58")]


def palettes():
    for name, top, horizon, track, ground, obstacle, wood, leaf in PALETTES:
        fog = horizon
        sky = [top, horizon, fog]
        full = os.path.join(ROOT, "Resources/Palettes/%s.asset.json" % name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write('{"type": "LevelPalette", "fields": {"m_sky": %s, "m_fog": "%s",\n' % (json.dumps(sky), fog))
            f.write('  "m_trackMaterial": {"asset": "Materials/Track"}, "m_track": "%s",\n' % track)
            f.write('  "m_groundMaterial": {"asset": "Materials/Ground"}, "m_ground": "%s",\n' % ground)
            f.write('  "m_obstacleMaterial": {"asset": "Materials/ObstacleNormal"}, "m_obstacle": "%s",\n' % obstacle)
            f.write('  "m_decorMaterial": {"asset": "Materials/DecorWood"}, "m_decor": "%s",\n' % wood)
            f.write('  "m_leafMaterial": {"asset": "Materials/DecorLeaf"}, "m_leaf": "%s"}}\n' % leaf)


def levels():
    entries = []
    kind = 0
    for i, (count, gap, swing, hill) in enumerate(LEVELS):
        name = "Level%02d" % (i + 1)
        first = 30
        end = first + (count - 1) * gap + 16
        # A straight run-up to the start, bends every 20 m or so, and a straight finish.
        knots = [[0, 0, -14], [0, 0, 0], [0, 0, 12]]
        bends = max(2, round((end - 24) / 20))
        for b in range(1, bends):
            z = 12 + (end - 24) * b / bends
            side = swing if (b + i) % 2 else -swing
            up = hill * math.sin(math.pi * b / bends)
            knots.append([round(side, 2), round(up, 2), round(z, 2)])
        knots += [[0, 0, end - 12], [0, 0, end]]
        obstacles = []
        for k in range(count):
            obstacles.append((KINDS[kind % len(KINDS)], first + k * gap))
            kind += 1
        level(name, knots, obstacles, MOVES.get(i + 1))
        entries.append({"clientId": "level_%02d" % (i + 1), "scene": {"m_name": name}})
    os.makedirs(os.path.join(ROOT, "Resources/Levels"), exist_ok=True)
    with open(os.path.join(ROOT, "Resources/Levels/LevelList.asset.json"), "w") as f:
        json.dump({"type": "SimpleSceneListData", "fields": {"levels": entries}}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) > 1:
        ROOT = sys.argv[1]
    screens()
    runner()
    decor()
    blob()
    palettes()
    levels()
