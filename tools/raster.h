// A small anti-aliasing rasteriser for the program's pictures. Shapes are
// signed distance functions (negative inside, in pixels); a canvas covers
// each pixel with a fixed grid of sub-samples and blends colour by the
// share of samples inside. Only +, -, *, / and sqrt are used, so the same
// build draws the same bytes on every machine.
#pragma once

#include <QImage>
#include <QPointF>

#include <functional>
#include <initializer_list>
#include <vector>

namespace pictures {

// Straight (not premultiplied) colour, each part 0..1.
struct Rgba
{
    double r = 0, g = 0, b = 0, a = 0;
};
Rgba rgb(unsigned hex, double alpha = 1.0);
Rgba mix(Rgba a, Rgba b, double t);

struct Box
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape
{
    std::function<double(double x, double y)> dist;
    Box box; // where dist <= 0 can hold
};

Shape disc(double cx, double cy, double r);
Shape ellipse(double cx, double cy, double rx, double ry);
// A straight stroke with round ends.
Shape segment(double x0, double y0, double x1, double y1, double halfWidth);
Shape rect(double x0, double y0, double x1, double y1, double radius = 0);
// Any simple polygon, corners in order.
Shape polygon(std::vector<QPointF> corners);
// A round stroke along the circle (cx, cy, r), from direction (ux, uy) to
// direction (vx, vy) turning with increasing screen angle (clockwise on
// screen, since y grows downwards). Equal directions draw the full circle.
Shape arc(double cx, double cy, double r, double ux, double uy, double vx, double vy, double halfWidth);

Shape unite(std::initializer_list<Shape> shapes);
Shape unite(const std::vector<Shape> &shapes);
Shape intersect(const Shape &a, const Shape &b);
Shape subtract(const Shape &a, const Shape &b);
Shape moved(const Shape &s, double dx, double dy);
Shape grown(const Shape &s, double by);

using Paint = std::function<Rgba(double x, double y)>;
// A vertical blend from `top` at y0 to `bottom` at y1.
Paint verticalGradient(Rgba top, Rgba bottom, double y0, double y1);

class Canvas
{
public:
    Canvas(int width, int height, int samplesPerSide = 8);

    int width() const { return m_width; }
    int height() const { return m_height; }

    void fill(const Shape &shape, Rgba colour);
    void fill(const Shape &shape, const Paint &paint); // paint taken at pixel centres

    // 8-bit straight colour of one pixel, 0xAARRGGBB.
    unsigned pixel(int x, int y) const;
    QImage toImage(QImage::Format format) const;

private:
    int m_width;
    int m_height;
    int m_samples;
    std::vector<double> m_px; // premultiplied r, g, b, a per pixel
};

} // namespace pictures
