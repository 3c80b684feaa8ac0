// Faces that may be concave, split into triangles by ear clipping in the
// plane the face mostly lies in. Convex faces, and faces without area, are
// left as they are: GL fills a convex polygon itself.
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/geometry.h"

namespace meshcode {

namespace {

struct Flat {
    double u, v;
};

// The face's points in the plane of the two axes its normal (Newell's,
// summed over the edges) lies least along; false when it has no area.
bool ProjectFace(const Point3* points, const std::int32_t* vertex, int count,
                 std::vector<Flat>& flat) {
    const Point3 sum = OutlineSum(points, vertex, count);
    const double n[3] = {sum.x, sum.y, sum.z};
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(n[k]) > std::fabs(n[axis])) axis = k;
    }
    if (!(std::fabs(n[axis]) > 0.0)) return false;  // also a NaN
    flat.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Point3& p = points[vertex[i]];
        const double c[3] = {p.x, p.y, p.z};
        flat[static_cast<std::size_t>(i)] = {c[(axis + 1) % 3], c[(axis + 2) % 3]};
    }
    return true;
}

// The face as a ring of positions, each point once where it repeats the
// one before it.
struct Ring {
    std::vector<Flat> flat;   // by position in the face
    std::vector<int> at;      // the ring's positions
    std::vector<int> next;    // by ring entry
    std::vector<int> before;  // by ring entry
    double sign = 1.0;        // makes the face's turning positive
    double tolerance = 0.0;   // a cross product within it is a straight line
};

bool SamePlace(const Flat& a, const Flat& b) { return a.u == b.u && a.v == b.v; }

double Cross(const Flat& a, const Flat& b, const Flat& c) {
    return (b.u - a.u) * (c.v - b.v) - (b.v - a.v) * (c.u - b.u);
}

// False where fewer than three places remain or the ring has no area.
bool MakeRing(Ring& ring) {
    const int count = static_cast<int>(ring.flat.size());
    double area = 0.0, extent = 0.0;
    for (int i = 0; i < count; ++i) {
        const Flat& p = ring.flat[static_cast<std::size_t>(i)];
        const Flat& q = ring.flat[static_cast<std::size_t>((i + 1) % count)];
        area += p.u * q.v - q.u * p.v;
        extent = std::fmax(extent, std::fmax(std::fabs(p.u), std::fabs(p.v)));
        if (!SamePlace(p, q)) ring.at.push_back((i + 1) % count);
    }
    const int size = static_cast<int>(ring.at.size());
    if (size < 3 || !(std::fabs(area) > 0.0)) return false;
    ring.sign = area > 0.0 ? 1.0 : -1.0;
    ring.tolerance = 1e-12 * extent * extent;
    for (int r = 0; r < size; ++r) {
        ring.next.push_back((r + 1) % size);
        ring.before.push_back((r + size - 1) % size);
    }
    return true;
}

const Flat& Place(const Ring& ring, int r) {
    return ring.flat[static_cast<std::size_t>(ring.at[static_cast<std::size_t>(r)])];
}

// The turn at ring entry r, positive where the face turns its own way.
double Turn(const Ring& ring, int r) {
    const std::size_t e = static_cast<std::size_t>(r);
    return ring.sign *
           Cross(Place(ring, ring.before[e]), Place(ring, r), Place(ring, ring.next[e]));
}

// Convex: every turn its own way or straight on, turning once around.
bool IsConvex(const Ring& ring) {
    const double pi = std::acos(-1.0);
    double turning = 0.0;
    const int size = static_cast<int>(ring.at.size());
    for (int r = 0; r < size; ++r) {
        const Flat& a = Place(ring, ring.before[static_cast<std::size_t>(r)]);
        const Flat& b = Place(ring, r);
        const Flat& c = Place(ring, ring.next[static_cast<std::size_t>(r)]);
        const double cross = ring.sign * Cross(a, b, c);
        const double dot = (b.u - a.u) * (c.u - b.u) + (b.v - a.v) * (c.v - b.v);
        if (cross < -ring.tolerance || (cross <= ring.tolerance && dot < 0.0)) return false;
        turning += std::atan2(cross, dot);
    }
    return std::fabs(turning - 2.0 * pi) < 1e-6;
}

bool Inside(const Flat& p, const Flat& a, const Flat& b, const Flat& c, double sign) {
    return sign * Cross(a, b, p) >= 0.0 && sign * Cross(b, c, p) >= 0.0 &&
           sign * Cross(c, a, p) >= 0.0;
}

// Ear: a turn its own way whose triangle holds no other place of the ring
// that does not (a place shared with a corner does not count).
bool IsEar(const Ring& ring, int r, int remaining) {
    if (Turn(ring, r) <= ring.tolerance) return false;
    const int a = ring.before[static_cast<std::size_t>(r)];
    const int c = ring.next[static_cast<std::size_t>(r)];
    const Flat &pa = Place(ring, a), &pb = Place(ring, r), &pc = Place(ring, c);
    int q = ring.next[static_cast<std::size_t>(c)];
    for (int k = 3; k < remaining; ++k, q = ring.next[static_cast<std::size_t>(q)]) {
        const Flat& p = Place(ring, q);
        if (Turn(ring, q) > ring.tolerance) continue;
        if (SamePlace(p, pa) || SamePlace(p, pb) || SamePlace(p, pc)) continue;
        if (Inside(p, pa, pb, pc, ring.sign)) return false;
    }
    return true;
}

void Unlink(Ring& ring, int r) {
    const int a = ring.before[static_cast<std::size_t>(r)];
    const int c = ring.next[static_cast<std::size_t>(r)];
    ring.next[static_cast<std::size_t>(a)] = c;
    ring.before[static_cast<std::size_t>(c)] = a;
}

void AddTriangle(const Ring& ring, int r, std::vector<int>& corners) {
    corners.push_back(ring.at[static_cast<std::size_t>(ring.before[static_cast<std::size_t>(r)])]);
    corners.push_back(ring.at[static_cast<std::size_t>(r)]);
    corners.push_back(ring.at[static_cast<std::size_t>(ring.next[static_cast<std::size_t>(r)])]);
}

// Each step takes one entry off the ring: an ear as a triangle, a straight
// or doubled-back place without one, and where a whole round finds neither
// (a face that crosses itself) the first turn its own way as a triangle; a
// ring with none left has no area left to draw. The search for ears may
// look at four times as many places as the square of the ring's size
// (a face that crosses itself could take time growing as the cube); after
// that every turn its own way counts as an ear.
void ClipEars(Ring& ring, std::vector<int>& corners) {
    int remaining = static_cast<int>(ring.at.size());
    long budget = 4L * remaining * remaining;
    int r = 0, missed = 0;
    while (remaining >= 3) {
        const bool straight = std::fabs(Turn(ring, r)) <= ring.tolerance;
        const bool searching = budget > 0;
        if (searching && !straight) budget -= remaining;
        const bool ear =
            !straight && (searching ? IsEar(ring, r, remaining) : Turn(ring, r) > ring.tolerance);
        if (!straight && !ear && ++missed < remaining) {
            r = ring.next[static_cast<std::size_t>(r)];
            continue;
        }
        if (!straight && !ear) {
            int k = 0;
            while (k < remaining && Turn(ring, r) <= ring.tolerance) {
                r = ring.next[static_cast<std::size_t>(r)];
                ++k;
            }
            if (k == remaining) return;
        }
        if (!straight) AddTriangle(ring, r, corners);
        Unlink(ring, r);
        --remaining;
        missed = 0;
        r = ring.before[static_cast<std::size_t>(r)];
    }
}

}  // namespace

Point3 OutlineSum(const Point3* points, const std::int32_t* vertex, int count) {
    Point3 n = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        const Point3& a = points[vertex[i]];
        const Point3& b = points[vertex[(i + 1) % count]];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

void SplitConcaveFace(const Point3* points, const std::int32_t* vertex, int count,
                      std::vector<int>& corners) {
    corners.clear();
    if (count < 4 || count > kSplitFaceCeiling) return;
    Ring ring;
    if (!ProjectFace(points, vertex, count, ring.flat) || !MakeRing(ring) || IsConvex(ring)) return;
    ClipEars(ring, corners);
}

}  // namespace meshcode
