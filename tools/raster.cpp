/*
 * Shapes are signed distance functions, negative inside, each paired with a bounding box. The
 * primitives build closures, and unite, intersect, subtract, moved and grown wrap existing shapes
 * by taking the min or max of distances or by shifting the point. A Canvas stores premultiplied
 * RGBA doubles. fill scans only the shape's box, supersamples pixels near the edge to find
 * coverage, and blends paint over what is already there. pixel and toImage convert back to
 * straight 0xAARRGGBB.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pictures {

namespace {

double len(double x, double y) { return std::sqrt(x * x + y * y); }
// Z part of the 2-D cross product: positive when b lies at a greater screen angle than a, within
// half a turn.
double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

Box expanded(Box b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double ex = bx - ax, ey = by - ay;
    const double wx = px - ax, wy = py - ay;
    const double ee = ex * ex + ey * ey;
    // t is the point's projection onto the segment, clamped to its ends; a zero-length segment
    // gives the distance to its single point.
    const double t = ee > 0 ? std::clamp((wx * ex + wy * ey) / ee, 0.0, 1.0) : 0.0;
    return len(wx - ex * t, wy - ey * t);
}

// Whether direction (px, py) lies on the turn from u to v (increasing screen angle).
bool onTurn(double ux, double uy, double vx, double vy, double px, double py)
{
    const double uv = cross(ux, uy, vx, vy);
    // Parallel u and v: the same direction means the whole circle, opposite directions the half on
    // the positive-cross side of u.
    if (uv == 0) {
        if (ux * vx + uy * vy > 0)
            return true; // full circle
        return cross(ux, uy, px, py) >= 0; // half circle
    }
    // A short turn needs p at or past u and at or before v. A long turn covers every direction
    // except those strictly inside the short way from v back to u.
    if (uv > 0)
        return cross(ux, uy, px, py) >= 0 && cross(px, py, vx, vy) >= 0;
    return !(cross(vx, vy, px, py) > 0 && cross(px, py, ux, uy) > 0);
}

} // namespace

Rgba rgb(unsigned hex, double alpha)
{
    // 0xRRGGBB becomes components in 0..1; alpha is passed through unscaled.
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}

Rgba mix(Rgba a, Rgba b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Shape disc(double cx, double cy, double r)
{
    return {[=](double x, double y) { return len(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

Shape ellipse(double cx, double cy, double rx, double ry)
{
    // Scaled circle distance: exact on the outline, close enough off it for
    // thin borders.
    const double m = std::min(rx, ry);
    return {[=](double x, double y) { return (len((x - cx) / rx, (y - cy) / ry) - 1) * m; },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape segment(double x0, double y0, double x1, double y1, double halfWidth)
{
    return {[=](double x, double y) { return segmentDistance(x, y, x0, y0, x1, y1) - halfWidth; },
            expanded({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, halfWidth)};
}

Shape rect(double x0, double y0, double x1, double y1, double radius)
{
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half extents minus the radius give an inner box. Outside it the value is the distance to its
    // nearest point less the radius, which rounds the corners; inside, it is the negative depth.
    const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return {[=](double x, double y) {
                const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
                return len(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
            },
            {x0, y0, x1, y1}};
}

Shape polygon(std::vector<QPointF> v)
{
    // Reads v[0], so v must hold at least one point.
    Box b{v[0].x(), v[0].y(), v[0].x(), v[0].y()};
    for (const QPointF &p : v)
        b = {std::min(b.x0, p.x()), std::min(b.y0, p.y()), std::max(b.x1, p.x()), std::max(b.y1, p.y())};
    return {[v](double x, double y) {
                double d = std::numeric_limits<double>::max();
                bool inside = false;
                // j trails i, so the loop visits every edge, including the closing one from the
                // last vertex to the first. The value is the distance to the nearest edge, and its
                // sign comes from counting edge crossings of a ray to the right (even-odd).
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    const QPointF a = v[i], c = v[j];
                    d = std::min(d, segmentDistance(x, y, a.x(), a.y(), c.x(), c.y()));
                    if ((a.y() > y) != (c.y() > y)
                        && x < (c.x() - a.x()) * (y - a.y()) / (c.y() - a.y()) + a.x())
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            b};
}

Shape arc(double cx, double cy, double r, double ux, double uy, double vx, double vy, double halfWidth)
{
    const double ul = len(ux, uy), vl = len(vx, vy);
    // The arc's end points, used for its round caps.
    const double ax = cx + r * ux / ul, ay = cy + r * uy / ul;
    const double bx = cx + r * vx / vl, by = cy + r * vy / vl;
    return {[=](double x, double y) {
                const double dx = x - cx, dy = y - cy;
                // Inside the turn the distance is to the circle; outside it, to the nearer end
                // point, which rounds the stroke ends.
                if (onTurn(ux, uy, vx, vy, dx, dy))
                    return std::abs(len(dx, dy) - r) - halfWidth;
                return std::min(len(x - ax, y - ay), len(x - bx, y - by)) - halfWidth;
            },
            expanded({cx - r, cy - r, cx + r, cy + r}, halfWidth)};
}

Shape unite(const std::vector<Shape> &shapes)
{
    // front() requires at least one shape.
    Box b = shapes.front().box;
    for (const Shape &s : shapes)
        b = {std::min(b.x0, s.box.x0), std::min(b.y0, s.box.y0), std::max(b.x1, s.box.x1), std::max(b.y1, s.box.y1)};
    return {[shapes](double x, double y) {
                double d = std::numeric_limits<double>::max();
                for (const Shape &s : shapes)
                    d = std::min(d, s.dist(x, y));
                return d;
            },
            b};
}

Shape unite(std::initializer_list<Shape> shapes) { return unite(std::vector<Shape>(shapes)); }

Shape intersect(const Shape &a, const Shape &b)
{
    // Intersection takes the larger distance and the overlap of the two boxes.
    return {[a, b](double x, double y) { return std::max(a.dist(x, y), b.dist(x, y)); },
            {std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
             std::min(a.box.y1, b.box.y1)}};
}

Shape subtract(const Shape &a, const Shape &b)
{
    // Keeps points inside a and outside b. The box stays a's, since removing b can only shrink the
    // shape.
    return {[a, b](double x, double y) { return std::max(a.dist(x, y), -b.dist(x, y)); }, a.box};
}

Shape moved(const Shape &s, double dx, double dy)
{
    return {[s, dx, dy](double x, double y) { return s.dist(x - dx, y - dy); },
            {s.box.x0 + dx, s.box.y0 + dy, s.box.x1 + dx, s.box.y1 + dy}};
}

Shape grown(const Shape &s, double by)
{
    // Subtracting by grows the shape by that amount. A negative by shrinks it, and the box shrinks
    // with it.
    return {[s, by](double x, double y) { return s.dist(x, y) - by; }, expanded(s.box, by)};
}

Paint verticalGradient(Rgba top, Rgba bottom, double y0, double y1)
{
    // Clamped, so rows above y0 get top and rows below y1 get bottom.
    return [=](double, double y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

Canvas::Canvas(int width, int height, int samplesPerSide)
    : m_width(width), m_height(height), m_samples(samplesPerSide), m_px(size_t(width) * height * 4, 0.0)
{
}

void Canvas::fill(const Shape &shape, Rgba colour)
{
    fill(shape, [colour](double, double) { return colour; });
}

void Canvas::fill(const Shape &shape, const Paint &paint)
{
    // The box is padded by one pixel for edge samples and clipped to the canvas, so parts of a
    // shape off the canvas are skipped.
    const int x0 = std::max(0, int(std::floor(shape.box.x0)) - 1);
    const int y0 = std::max(0, int(std::floor(shape.box.y0)) - 1);
    const int x1 = std::min(m_width - 1, int(std::ceil(shape.box.x1)) + 1);
    const int y1 = std::min(m_height - 1, int(std::ceil(shape.box.y1)) + 1);
    const int n = m_samples;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Every sample lies within 0.71 of the centre and the distances
            // change no faster than the position, so a centre further than
            // 0.75 from the edge settles all samples at once.
            const double centre = shape.dist(x + 0.5, y + 0.5);
            int inside = 0;
            if (centre < -0.75)
                inside = n * n;
            else if (centre <= 0.75)
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        if (shape.dist(x + (i + 0.5) / n, y + (j + 0.5) / n) <= 0)
                            ++inside;
            if (!inside)
                continue;
            const Rgba c = paint(x + 0.5, y + 0.5);
            // Coverage scales the paint's alpha: with 16 samples per side, 128 of 256 inside and
            // opaque paint give a = 0.5. The paint is read once, at the pixel centre.
            const double a = c.a * inside / (n * n);
            double *p = &m_px[(size_t(y) * m_width + x) * 4];
            // Source-over in premultiplied form: the stored channels hold colour times alpha.
            p[0] = c.r * a + p[0] * (1 - a);
            p[1] = c.g * a + p[1] * (1 - a);
            p[2] = c.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
    }
}

unsigned Canvas::pixel(int x, int y) const
{
    const double *p = &m_px[(size_t(y) * m_width + x) * 4];
    const auto byte = [](double v) { return unsigned(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    const unsigned a = byte(p[3]);
    // Transparent pixels map to 0 at once, which also avoids dividing by a zero alpha.
    if (a == 0)
        return 0;
    // Each channel is divided by alpha to undo the premultiplication before it is rounded to a
    // byte.
    return a << 24 | byte(p[0] / p[3]) << 16 | byte(p[1] / p[3]) << 8 | byte(p[2] / p[3]);
}

QImage Canvas::toImage(QImage::Format format) const
{
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            image.setPixel(x, y, pixel(x, y));
    // The image is always built as ARGB32, so any other format costs a conversion.
    return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

} // namespace pictures
