"""Models of the stadium: pitch with its lines, goal frame, goal net, a stand section, an
advertising board, the sky dome, the ball and two quads for shadows and the marker.

Pitch layout (scene units are metres): the pitch is 105 long along z and 68 wide along x,
centred on the origin; touch lines at x = +-34, goal lines at z = +-52.5. A goal's mouth is
7.32 wide and 2.44 high, the frame and net built with the mouth on z = 0 opening towards +z.
"""

import math

from . import gltf
from .mesh_builder import MeshBuilder

LENGTH = 105.0
WIDTH = 68.0
LINE = 0.12
LINE_HEIGHT = 0.01
GOAL_WIDTH = 7.32
GOAL_HEIGHT = 2.44
GOAL_DEPTH = 2.0
POST = 0.06


def _flat_quad(mb, x0, z0, x1, z1, y, uv=(0, 0, 1, 1)):
    """A horizontal rectangle facing up; the image top lies towards +z."""
    mb.quad([(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)], uv, outward=(0, 1, 0))


def _line_strip(mb, points, closed=False):
    """Quads of width LINE along a polyline on the ground."""
    h = LINE / 2
    n = len(points)
    for i in range(n if closed else n - 1):
        (ax, az), (bx, bz) = points[i], points[(i + 1) % n]
        dx, dz = bx - ax, bz - az
        ll = math.hypot(dx, dz) or 1.0
        px, pz = -dz / ll * h, dx / ll * h
        # Extend each piece by half a width so joints and corners close.
        ex, ez = dx / ll * h, dz / ll * h
        a0 = (ax - ex + px, LINE_HEIGHT, az - ez + pz)
        a1 = (ax - ex - px, LINE_HEIGHT, az - ez - pz)
        b1 = (bx + ex - px, LINE_HEIGHT, bz + ez - pz)
        b0 = (bx + ex + px, LINE_HEIGHT, bz + ez + pz)
        mb.quad([a0, a1, b1, b0], (0, 0, 1, 1), outward=(0, 1, 0))


def _arc(cx, cz, r, a0, a1, segments):
    return [(cx + r * math.sin(a0 + (a1 - a0) * i / segments), cz + r * math.cos(a0 + (a1 - a0) * i / segments))
            for i in range(segments + 1)]


def _disc(mb, cx, cz, r, segments=16):
    centre = len(mb.positions)
    mb.positions.append((cx, LINE_HEIGHT, cz))
    for i in range(segments):
        a = 2 * math.pi * i / segments
        mb.positions.append((cx + r * math.sin(a), LINE_HEIGHT, cz + r * math.cos(a)))
    for _ in range(segments + 1):
        mb.normals.append((0, 1, 0))
        mb.uvs.append((0.5, 0.5))
    for i in range(segments):
        mb.triangle(centre, centre + 1 + i, centre + 1 + (i + 1) % segments, (0, 1, 0))


def pitch():
    doc = gltf.Document("tools/make_stadium.py")
    grass = doc.material("grass", texture_uri="../textures/grass.png")
    paint = doc.material("lines", colour=(0.95, 0.95, 0.95, 1))
    ground = MeshBuilder()
    hx, hz, tile = 48.0, 66.0, LENGTH / 6.0
    _flat_quad(ground, -hx, -hz, hx, hz, 0.0, (-hx / tile, -hz / tile, hx / tile, hz / tile))
    lines = MeshBuilder()
    x, z = WIDTH / 2, LENGTH / 2
    _line_strip(lines, [(-x, -z), (x, -z), (x, z), (-x, z)], closed=True)
    _line_strip(lines, [(-x, 0), (x, 0)])
    _line_strip(lines, _arc(0, 0, 9.15, 0, 2 * math.pi, 64), closed=True)
    _disc(lines, 0, 0, 0.2)
    for s in (-1, 1):
        gz = s * z
        _line_strip(lines, [(-20.16, gz), (-20.16, gz - s * 16.5), (20.16, gz - s * 16.5), (20.16, gz)])
        _line_strip(lines, [(-9.16, gz), (-9.16, gz - s * 5.5), (9.16, gz - s * 5.5), (9.16, gz)])
        _disc(lines, 0, gz - s * 11.0, 0.2)
        # The arc of the penalty spot outside the area: 9.15 from the spot beyond 16.5 out.
        half = math.acos(5.5 / 9.15)
        centre = math.pi if s > 0 else 0.0
        _line_strip(lines, _arc(0, gz - s * 11.0, 9.15, centre - half, centre + half, 24))
        for cx in (-x, x):
            start = math.atan2(-cx, -gz)
            _line_strip(lines, _arc(cx, gz, 1.0, start - math.pi / 4, start + math.pi / 4, 8))
    doc.mesh("Pitch", [ground.primitive(grass), lines.primitive(paint)])
    doc.json["scenes"][0]["nodes"] = [doc.node("Pitch", mesh=0)]
    return doc


def _prism(mb, a, b, r, sides=8):
    """An octagonal bar from a to b (axis-aligned), for posts and bars."""
    axis = [b[i] - a[i] for i in range(3)]
    k = max(range(3), key=lambda i: abs(axis[i]))
    u_axis = [0, 0, 0]
    v_axis = [0, 0, 0]
    u_axis[(k + 1) % 3] = 1
    v_axis[(k + 2) % 3] = 1
    ring = []
    for i in range(sides):
        t = 2 * math.pi * (i + 0.5) / sides
        ring.append([math.cos(t) * u_axis[j] * r + math.sin(t) * v_axis[j] * r for j in range(3)])
    for i in range(sides):
        p, q = ring[i], ring[(i + 1) % sides]
        mid = [(p[j] + q[j]) / 2 for j in range(3)]
        corners = [tuple(a[j] + p[j] for j in range(3)), tuple(a[j] + q[j] for j in range(3)),
                   tuple(b[j] + q[j] for j in range(3)), tuple(b[j] + p[j] for j in range(3))]
        mb.quad(corners, (0, 0, 1, 1), outward=tuple(mid))


def goal_frame():
    doc = gltf.Document("tools/make_stadium.py")
    white = doc.material("goal_frame", colour=(0.97, 0.97, 0.97, 1), roughness=0.4)
    mb = MeshBuilder()
    x = GOAL_WIDTH / 2 + POST
    y = GOAL_HEIGHT + POST
    d = -GOAL_DEPTH
    _prism(mb, (-x, 0, 0), (-x, y + POST, 0), POST)
    _prism(mb, (x, 0, 0), (x, y + POST, 0), POST)
    _prism(mb, (-x - POST, y, 0), (x + POST, y, 0), POST)
    thin = POST * 0.5
    for sx in (-x, x):
        _prism(mb, (sx, thin, 0), (sx, thin, d), thin)
        _prism(mb, (sx, 0, d), (sx, y, d), thin)
        _prism(mb, (sx, y, 0), (sx, y, d), thin)
    _prism(mb, (-x, y, d), (x, y, d), thin)
    _prism(mb, (-x, thin, d), (x, thin, d), thin)
    doc.mesh("GoalFrame", [mb.primitive(white)])
    doc.json["scenes"][0]["nodes"] = [doc.node("GoalFrame", mesh=0)]
    return doc


def _grid(mb, origin, du, dv, nu, nv, normal, metres_u, metres_v):
    """A grid of nu x nv vertices spanning origin + du, origin + dv, all with one normal."""
    base = len(mb.positions)
    for j in range(nv):
        for i in range(nu):
            s, t = i / (nu - 1), j / (nv - 1)
            mb.positions.append(tuple(origin[k] + du[k] * s + dv[k] * t for k in range(3)))
            mb.normals.append(normal)
            mb.uvs.append((s * metres_u / 0.5, t * metres_v / 0.5))
    for j in range(nv - 1):
        for i in range(nu - 1):
            a = base + j * nu + i
            b, c, d = a + 1, a + nu + 1, a + nu
            pa, pb, pd = mb.positions[a], mb.positions[b], mb.positions[d]
            e1 = [pb[k] - pa[k] for k in range(3)]
            e2 = [pd[k] - pa[k] for k in range(3)]
            n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
            if sum(n[k] * normal[k] for k in range(3)) >= 0:
                mb.indices += [a, b, c, a, c, d]
            else:
                mb.indices += [a, c, b, a, d, c]


# Vertex spacing of the net, about 0.3: dense enough for the dent of a ball to show.
NET_SPACING = 0.3


def goal_net():
    """Back, roof and both side panels, each its own grid. Normals point into the goal, the side
    the ball comes from, which is the side the game dents the net on."""
    doc = gltf.Document("tools/make_stadium.py")
    net = doc.material("net", texture_uri="../textures/net.png", double_sided=True, blend=True)
    mb = MeshBuilder()
    w, h, d = GOAL_WIDTH / 2, GOAL_HEIGHT, GOAL_DEPTH
    nu = int(round(GOAL_WIDTH / NET_SPACING)) + 1
    nh = int(round(h / NET_SPACING)) + 1
    nd = int(round(d / NET_SPACING)) + 1
    _grid(mb, (-w, 0, -d), (2 * w, 0, 0), (0, h, 0), nu, nh, (0, 0, 1), 2 * w, h)
    _grid(mb, (-w, h, 0), (2 * w, 0, 0), (0, 0, -d), nu, nd, (0, -1, 0), 2 * w, d)
    _grid(mb, (-w, 0, 0), (0, 0, -d), (0, h, 0), nd, nh, (1, 0, 0), d, h)
    _grid(mb, (w, 0, 0), (0, 0, -d), (0, h, 0), nd, nh, (-1, 0, 0), d, h)
    doc.mesh("GoalNet", [mb.primitive(net)])
    doc.json["scenes"][0]["nodes"] = [doc.node("GoalNet", mesh=0)]
    return doc


STAND_LENGTH = 40.0
TIERS = 8
TREAD = 0.8
RISER = 0.9
WALL = 1.0


def stand():
    """A 40-long section of terracing: a front wall on z = 0 facing +z (the pitch), then tiers
    rising towards -z, each riser showing a row of spectators."""
    doc = gltf.Document("tools/make_stadium.py")
    crowd = doc.material("crowd", texture_uri="../textures/crowd.png")
    concrete = doc.material("concrete", colour=(0.62, 0.64, 0.67, 1))
    people = MeshBuilder()
    cast = MeshBuilder()
    x = STAND_LENGTH / 2
    cast.quad([(x, 0, 0), (-x, 0, 0), (-x, WALL, 0), (x, WALL, 0)], (0, 0, 1, 1), outward=(0, 0, 1))
    top = WALL
    for i in range(TIERS):
        z0, z1 = -i * TREAD, -(i + 1) * TREAD
        cast.quad([(-x, top, z0), (x, top, z0), (x, top, z1), (-x, top, z1)], (0, 0, 1, 1), outward=(0, 1, 0))
        v0, v1 = (0.0, 0.5) if i % 2 == 0 else (0.5, 1.0)
        reps = STAND_LENGTH / 8.0
        people.quad([(x, top, z1), (-x, top, z1), (-x, top + RISER, z1), (x, top + RISER, z1)],
                    (0, v0, reps, v1), outward=(0, 0, 1))
        for sx in (-x, x):
            out = (sx, 0, 0)
            cast.quad([(sx, 0, z0), (sx, 0, z1), (sx, top + RISER, z1), (sx, top + RISER, z0)] if sx > 0 else
                      [(sx, 0, z1), (sx, 0, z0), (sx, top + RISER, z0), (sx, top + RISER, z1)], (0, 0, 1, 1), outward=out)
        top += RISER
    back = -TIERS * TREAD
    cast.quad([(-x, top, back), (x, top, back), (x, top + 2.0, back), (-x, top + 2.0, back)], (0, 0, 1, 1), outward=(0, 0, 1))
    cast.quad([(x, 0, back), (-x, 0, back), (-x, top + 2.0, back), (x, top + 2.0, back)][::-1], (0, 0, 1, 1), outward=(0, 0, -1))
    doc.mesh("Stand", [people.primitive(crowd), cast.primitive(concrete)])
    doc.json["scenes"][0]["nodes"] = [doc.node("Stand", mesh=0)]
    return doc


BOARD_LENGTH = 12.0
BOARD_HEIGHT = 0.9
BOARD_DEPTH = 0.15


def board():
    """An advertising board 12 long standing on the ground, its face towards +z."""
    doc = gltf.Document("tools/make_stadium.py")
    face = doc.material("board", texture_uri="../textures/boards.png")
    frame = doc.material("board_frame", colour=(0.15, 0.15, 0.17, 1))
    mb = MeshBuilder()
    x = BOARD_LENGTH / 2
    reps = BOARD_LENGTH / BOARD_HEIGHT / 8.0
    mb.quad([(x, 0, 0), (-x, 0, 0), (-x, BOARD_HEIGHT, 0), (x, BOARD_HEIGHT, 0)], (0, 0, reps, 1), outward=(0, 0, 1))
    rest = MeshBuilder()
    rest.box(((0, 0, -BOARD_DEPTH / 2), x, BOARD_DEPTH / 2), ((0, BOARD_HEIGHT, -BOARD_DEPTH / 2), x, BOARD_DEPTH / 2),
             {k: (0, 0, 1, 1) for k in ("back", "left", "right", "top")})
    doc.mesh("Board", [mb.primitive(face), rest.primitive(frame)])
    doc.json["scenes"][0]["nodes"] = [doc.node("Board", mesh=0)]
    return doc


def sky_dome(radius=400.0, segments=32, rings=10):
    """A dome seen from inside: the texture's top row at the zenith, its bottom at a little
    below the horizon."""
    doc = gltf.Document("tools/make_stadium.py")
    sky = doc.material("sky", texture_uri="../textures/sky.png", double_sided=True)
    mb = MeshBuilder()
    low = math.radians(-6.0)
    for r in range(rings):
        e0 = low + (math.pi / 2 - low) * r / rings
        e1 = low + (math.pi / 2 - low) * (r + 1) / rings
        for s in range(segments):
            a0, a1 = 2 * math.pi * s / segments, 2 * math.pi * (s + 1) / segments

            def p(e, a):
                return (radius * math.cos(e) * math.sin(a), radius * math.sin(e), radius * math.cos(e) * math.cos(a))

            def v(e):
                return 1.0 - (e - low) / (math.pi / 2 - low)

            corners = [p(e0, a0), p(e0, a1), p(e1, a1), p(e1, a0)]
            centre = p((e0 + e1) / 2, (a0 + a1) / 2)
            mb.quad(corners, (s / segments, v(e1), (s + 1) / segments, v(e0)), outward=tuple(-c for c in centre))
    doc.mesh("Sky", [mb.primitive(sky)])
    doc.json["scenes"][0]["nodes"] = [doc.node("Sky", mesh=0)]
    return doc


BALL_RADIUS = 0.2


def ball(radius=BALL_RADIUS, segments=24, rings=12):
    """A UV sphere; u is the longitude, v the latitude from the top pole (equirectangular)."""
    doc = gltf.Document("tools/make_stadium.py")
    leather = doc.material("ball", texture_uri="../textures/ball.png", roughness=0.5)
    mb = MeshBuilder()
    for j in range(rings + 1):
        lat = math.pi * j / rings
        for i in range(segments + 1):
            lon = 2 * math.pi * i / segments
            n = (math.sin(lat) * math.sin(lon), math.cos(lat), math.sin(lat) * math.cos(lon))
            mb.positions.append(tuple(radius * c for c in n))
            mb.normals.append(n)
            mb.uvs.append((i / segments, j / rings))
    row = segments + 1
    for j in range(rings):
        for i in range(segments):
            a = j * row + i
            b, c, d = a + 1, a + row + 1, a + row
            for tri in ((a, b, c), (a, c, d)):
                centre = tuple(sum(mb.positions[k][m] for k in tri) for m in range(3))
                mb.triangle(*tri, centre)
    doc.mesh("Ball", [mb.primitive(leather)])
    doc.json["scenes"][0]["nodes"] = [doc.node("Ball", mesh=0)]
    return doc


def quad_ground(texture, name):
    """1 x 1 on the ground facing up; the image top lies towards +z (the object's forward)."""
    doc = gltf.Document("tools/make_stadium.py")
    mat = doc.material(name, texture_uri=texture, double_sided=True, blend=True)
    mb = MeshBuilder()
    _flat_quad(mb, -0.5, -0.5, 0.5, 0.5, 0.0)
    doc.mesh(name, [mb.primitive(mat)])
    doc.json["scenes"][0]["nodes"] = [doc.node(name, mesh=0)]
    return doc


def quad_upright(texture, name):
    """1 x 1 standing in the x-y plane facing +z; turned -90 degrees about x it lies flat
    facing up, with the image top towards -z."""
    doc = gltf.Document("tools/make_stadium.py")
    mat = doc.material(name, texture_uri=texture, double_sided=True, blend=True)
    mb = MeshBuilder()
    mb.quad([(0.5, -0.5, 0), (-0.5, -0.5, 0), (-0.5, 0.5, 0), (0.5, 0.5, 0)], (0, 0, 1, 1), outward=(0, 0, 1))
    doc.mesh(name, [mb.primitive(mat)])
    doc.json["scenes"][0]["nodes"] = [doc.node(name, mesh=0)]
    return doc
