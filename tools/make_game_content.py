#!/usr/bin/env python3
"""Writes the game's screens, the runner template and the level pieces under assets/.

Run from the repository root; the files it writes are committed, so the game needs no tool at run time.
"""
import json
import math
import os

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

    def button(self, name, label, color, target, method, size, pos, anchor=(0.5, 0.5), font=64, cls=None, parent=3):
        oid = self.next
        comps = [rect(anchor, anchor, size, pos), panel(color),
                 {"type": "Button", "fields": {"m_TargetGraphic": {"ref": oid, "component": "Image"},
                                               "m_OnClick": [{"target": {"ref": target}, "method": method}]}}]
        if cls:
            comps.insert(2, {"type": cls, "id": oid * 100})
            comps[-1]["fields"]["m_OnClick"][0]["target"] = {"ref": oid * 100}
        self.add(name, comps, parent=parent)
        self.add("Label", [rect((0, 0), (1, 1)), text(label, font)], parent=oid)
        return oid


def screens():
    s = Screen("StartScreen", music="Audio/MusicMenu")
    s.add("Title", [rect((0.5, 1), (0.5, 1), (1000, 200), (0, -260), (0.5, 1)), text("TESSEL RUN", 150, "#FFFFFF")])
    s.add("Tagline", [rect((0.5, 1), (0.5, 1), (1000, 80), (0, -460), (0.5, 1)),
                      text("Slow time. Shrink the way.", 52, "#FFE7A8", bold=False)])
    level = s.next
    s.add("Level", [rect((0.5, 1), (0.5, 1), (800, 120), (0, -560), (0.5, 1)), text("Level 1", 88, "#FFFFFF"),
                    {"type": "LevelNumberLabel", "fields": {"m_text": {"ref": level, "component": "Text"},
                                                            "m_format": "Level {0}"}}])
    s.button("Start", "PLAY", "#3CB371", 2, "StartGame", (640, 200), (0, 360), (0.5, 0), font=88)
    s.button("Settings", "Settings", "#2E3950", None, "OnPress", (300, 120), (-190, -100), (1, 1), font=44,
             cls="SettingsButton")
    write("Resources/Prefabs/Screens/StartScreen.prefab.json", {"objects": s.objs})

    g = Screen("GameScreen", music="Audio/MusicMain")
    # The whole screen takes the finger; its image is clear but catches the press.
    g.objs.insert(1, {"id": 4, "name": "TouchArea", "parent": 1,
                      "components": [rect((0, 0), (1, 1)), {"type": "Image", "fields": {"m_Color": [0, 0, 0, 0]}},
                                     {"type": "TouchArea"}]})
    g.add("Hint", [rect((0.5, 0), (0.5, 0), (1000, 90), (0, 180), (0.5, 0)),
                   text("Hold to slow time, slide to shrink", 50, "#FFFFFF")])
    write("Resources/Prefabs/Screens/GameScreen.prefab.json", {"objects": g.objs})

    for cls, title, colour, label, button in (("LevelCompleteScreen", "LEVEL COMPLETE!", "#FFD25A", "NEXT LEVEL", "#3CB371"),
                                             ("GameOverScreen", "GAME OVER", "#FF7A6B", "TRY AGAIN", "#E8644F")):
        e = Screen(cls, background=[0.05, 0.07, 0.12, 0.55])
        card = e.add("Card", [rect((0.5, 0.5), (0.5, 0.5), (900, 620), (0, 80)), panel("#2E3950", raycast=False)])
        e.add("Title", [rect((0.5, 1), (0.5, 1), (860, 160), (0, -70), (0.5, 1)), text(title, 80, colour)], parent=card)
        lvl = e.next
        e.add("Level", [rect((0.5, 1), (0.5, 1), (860, 90), (0, -250), (0.5, 1)), text("Level 1", 60, "#E6ECF5", bold=False),
                        {"type": "LevelNumberLabel", "fields": {"m_text": {"ref": lvl, "component": "Text"},
                                                                "m_format": "Level {0}" if cls == "GameOverScreen" else "Next: level {0}"}}],
              parent=card)
        e.button("Continue", label, button, 2, "ResetGame", (640, 180), (0, -200), font=72, parent=card)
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


def level(name, knots, obstacles):
    """knots: track points, z rising; obstacles: (kind, z) with kind "scale" or "mesh"."""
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
    for kind, z in obstacles:
        # The slow-down is granted before the obstacle is in range, and never behind the one before.
        if z - 12 <= last + 2:
            raise ValueError("%s: obstacle at z %s is too close to the one before" % (name, z))
        last = z
        new({"name": "EnableShrink", "parent": 1, "tag": "EnableShrink", "transform": at(z - 12, 1),
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [6, 4, 0.5]}}]})
        if kind == "scale":
            gate = new({"name": "Gate", "parent": 1, "transform": at(z), "components": []})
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
            blob = new({"name": "Blob", "parent": 1, "transform": at(z), "components": []})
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
    write("Scenes/%s.scene.json" % name, {"objects": objs})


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
    with open(full, "w") as f:
        json.dump({"vertices": verts, "uv": uvs, "triangles": tris,
                   "blendShapes": [{"name": "Flat", "deltaVertices": flat}]}, f)
        f.write("\n")


# Per level: obstacle count, metres between obstacles, how far the track swings aside and how
# high its hills climb. Each level asks more than the one before.
LEVELS = [(2, 25, 1.5, 0.0), (3, 22, 2.0, 0.0), (4, 20, 2.5, 0.8), (5, 19, 3.0, 1.2),
          (5, 18, 3.5, 1.6), (6, 17, 4.0, 2.0), (7, 16, 4.5, 2.4), (8, 15, 5.0, 2.8)]
# Kinds in play order; each level takes its own slice, so every level from the second has both.
KINDS = ["scale", "mesh", "mesh", "scale", "scale", "mesh", "scale", "mesh", "mesh", "scale"]
# The looks, a level each: the sky's top and horizon, track, ground, obstacles. The sky is keyed
# to the direction of view, its top colour straight up and its horizon colour level, and the fog
# is that horizon colour, so the ground, fully fogged where it reaches the horizon, meets a sky of
# its own colour there and shows no edge at any camera pitch. Below the horizon (never seen past
# the ground) the sky stays the fog's colour.
PALETTES = [("Meadow", "#6F9FD8", "#B9D6F0", "#3C4250", "#6F8F5A", "#E2553F"),
            ("Dusk", "#6A5396", "#E3A0A6", "#4A3B52", "#B07A5A", "#8E44AD"),
            ("Mint", "#5FAFB0", "#BDE8DC", "#35505A", "#7FBF9A", "#F07A3C"),
            ("Desert", "#7FB0D8", "#F2D7A6", "#6A4E3A", "#D8B27A", "#2F7FBF"),
            ("Berry", "#8160A8", "#E3A6C8", "#3E2F4F", "#B27AA8", "#2DB39A"),
            ("Ice", "#5E93C8", "#C6E2F5", "#34465E", "#9FC0D6", "#E0405A"),
            ("Ember", "#A04A4A", "#F0A070", "#3B2A2A", "#A8644A", "#FFD03A"),
            ("Night", "#1E2850", "#4A5C9A", "#232838", "#3E4A6A", "#FF9A3C")]


def palettes():
    for name, top, horizon, track, ground, obstacle in PALETTES:
        fog = horizon
        sky = [top, horizon, fog]
        full = os.path.join(ROOT, "Resources/Palettes/%s.asset.json" % name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write('{"type": "LevelPalette", "fields": {"m_sky": %s, "m_fog": "%s",\n' % (json.dumps(sky), fog))
            f.write('  "m_trackMaterial": {"asset": "Materials/Track"}, "m_track": "%s",\n' % track)
            f.write('  "m_groundMaterial": {"asset": "Materials/Ground"}, "m_ground": "%s",\n' % ground)
            f.write('  "m_obstacleMaterial": {"asset": "Materials/ObstacleNormal"}, "m_obstacle": "%s"}}\n' % obstacle)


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
        level(name, knots, obstacles)
        entries.append({"clientId": "level_%02d" % (i + 1), "scene": {"m_name": name}})
    os.makedirs(os.path.join(ROOT, "Resources/Levels"), exist_ok=True)
    with open(os.path.join(ROOT, "Resources/Levels/LevelList.asset.json"), "w") as f:
        json.dump({"type": "SimpleSceneListData", "fields": {"levels": entries}}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    screens()
    runner()
    blob()
    palettes()
    levels()
