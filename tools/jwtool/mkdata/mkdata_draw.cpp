/*
 * Turns shapes into RGBA pixels by asking, for a point, how far it lies from the shape's edge.
 * Both painters rest on Shape::Distance. Canvas marks samples as set or unset, a later shape
 * replacing an earlier one, and Rgba averages them into pixels at the end. RgbaPicture keeps no
 * samples: it turns the distance at each pixel centre into a coverage and blends at once, so the
 * order of painting matters there too.
 */
#include "jwtool/mkdata/mkdata_draw.h"

#include <algorithm>
#include <cmath>

namespace jwtool {
namespace {

constexpr int kSamples = 4;  // samples a pixel, in each direction

// Projects p onto the line through a and b and clamps the foot to the segment, which gives strokes
// their round ends. When a and b coincide, t stays 0 and the result is the distance to that point,
// without a division by zero.
float SegmentDistance(Point p, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = dx * dx + dy * dy;
  float t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// The radius is subtracted for circles and segments but ignored for polygons, so a caller that
// wants rounded corners must subtract it itself, as RgbaPicture::Paint does.
float Shape::Distance(Point p) const {
  switch (kind) {
    case kCircle:
      return std::hypot(p.x - points[0].x, p.y - points[0].y) - radius;
    case kSegment:
      return SegmentDistance(p, points[0], points[1]) - radius;
    case kPolygon:
      break;
  }
  // The distance to the nearest edge, negative inside (even-odd rule).
  float nearest = INFINITY;
  bool inside = false;
  // j starts at the last corner, which closes the outline. With no corners the loop does not run
  // and the distance stays infinite.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Point a = points[i], b = points[j];
    nearest = std::min(nearest, SegmentDistance(p, a, b));
    // Only edges with ends on different sides of p.y count, so a horizontal edge never reaches the
    // division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside ? -nearest : nearest;
}

Shape Polygon(std::vector<Point> corners) {
  return Shape{Shape::kPolygon, std::move(corners), 0};
}

Shape Circle(Point centre, float radius) {
  return Shape{Shape::kCircle, {centre}, radius};
}

Shape Stroke(Point from, Point to, float width) {
  return Shape{Shape::kSegment, {from, to}, width / 2};
}

Shape Box(float left, float top, float right, float bottom) {
  return Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

Shape Rounded(float left, float top, float right, float bottom, float r) {
  // Rounded(0, 0, 100, 40, 6) stores the box from (6, 6) to (94, 34) with radius 6.
  Shape s = Box(left + r, top + r, right - r, bottom - r);
  s.radius = r;
  return s;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      samples_(static_cast<size_t>(width) * height * kSamples * kSamples,
               Sample{{0, 0, 0}, false}) {}

template <typename Visit>
void Canvas::ForSamples(const Shape& shape, float grow, Visit visit) {
  const int columns = width_ * kSamples, rows = height_ * kSamples;
  for (int sy = 0; sy < rows; ++sy) {
    for (int sx = 0; sx < columns; ++sx) {
      // Samples are tested at their centres: 0.125, 0.375, 0.625 and 0.875 within the first pixel.
      const Point p{(sx + 0.5f) / kSamples, (sy + 0.5f) / kSamples};
      if (shape.Distance(p) <= grow) visit(samples_[static_cast<size_t>(sy) * columns + sx]);
    }
  }
}

void Canvas::Paint(const Shape& shape, Colour colour, float grow) {
  ForSamples(shape, grow, [&](Sample& s) { s = Sample{colour, true}; });
}

void Canvas::Outlined(const Shape& shape, Colour fill, Colour line, float width) {
  // The grown line colour goes first; the fill then covers all but a ring outside the shape's
  // edge.
  Paint(shape, line, width);
  Paint(shape, fill);
}

void Canvas::Erase(const Shape& shape, float grow) {
  ForSamples(shape, grow, [](Sample& s) { s.set = false; });
}

std::vector<uint8_t> Canvas::Rgba() const {
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4, 0);
  const int columns = width_ * kSamples;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
          const Sample& s =
              samples_[static_cast<size_t>(y * kSamples + j) * columns + x * kSamples + i];
          if (!s.set) continue;
          r += s.colour.r;
          g += s.colour.g;
          b += s.colour.b;
          ++n;
        }
      }
      // Skipping empty pixels leaves them transparent and avoids dividing by zero.
      if (!n) continue;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width_ + x) * 4];
      p[0] = static_cast<uint8_t>(r / n);
      p[1] = static_cast<uint8_t>(g / n);
      p[2] = static_cast<uint8_t>(b / n);
      // Colour is averaged over the set samples alone, so edges don't darken; 8 set samples of 16
      // give alpha 127.
      p[3] = static_cast<uint8_t>(n * 255 / (kSamples * kSamples));
    }
  }
  return rgba;
}

RgbaPicture::RgbaPicture(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * height * 4, 0) {}

void RgbaPicture::Rect(float left, float top, float right, float bottom, Colour c, float alpha) {
  Paint(Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}), c, alpha);
}

void RgbaPicture::Paint(const Shape& shape, Colour c, float alpha, float grow) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Point p : shape.points) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Circle and segment distances already contain their radius; subtracting it again would double
  // it.
  const float rounding = shape.kind == Shape::kPolygon ? shape.radius : 0;
  const float reach = shape.radius + grow + 1;
  const int left = std::max(0, static_cast<int>(std::floor(x0 - reach)));
  const int top = std::max(0, static_cast<int>(std::floor(y0 - reach)));
  const int right = std::min(width_, static_cast<int>(std::ceil(x1 + reach)) + 1);
  const int bottom = std::min(height_, static_cast<int>(std::ceil(y1 + reach)) + 1);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const float d = shape.Distance({x + 0.5f, y + 0.5f}) - grow - rounding;
      // Coverage is one half on the edge, full from half a pixel inside and zero from half a pixel
      // outside.
      Blend(x, y, c, std::clamp(0.5f - d, 0.f, 1.f) * alpha);
    }
}

void RgbaPicture::Blend(int x, int y, Colour c, float cover) {
  if (cover <= 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  // Cover is above 0 here, so out is too and the division below is sound. Covering an opaque 100
  // with 200 at 0.5 gives 150, still opaque.
  const float a = p[3] / 255.f, out = cover + a * (1 - cover);
  const uint8_t src[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k)
    p[k] = static_cast<uint8_t>(std::lround((src[k] * cover + p[k] * a * (1 - cover)) / out));
  p[3] = static_cast<uint8_t>(std::lround(out * 255));
}

}  // namespace jwtool
