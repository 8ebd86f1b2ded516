// Pictures drawn by code: shapes painted on a canvas of 4 x 4 samples a pixel and reduced to
// 8-bit red, green, blue and alpha with smooth edges, or painted straight onto 8-bit red, green,
// blue and alpha pixels with a coverage and an opacity (RgbaPicture).
#pragma once

#include <cstdint>
#include <vector>

namespace jwtool {

// A small random generator of our own, so that the data set (pictures and sounds) is the same
// everywhere.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_;
  }
  double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
  float Fraction() { return static_cast<float>(Unit()); }       // [0, 1)
  double Range(double low, double high) { return low + (high - low) * Unit(); }
  int Int(int n) { return static_cast<int>(Unit() * n); }
  double Noise() { return 2.0 * Unit() - 1.0; }

 private:
  uint32_t state_;
};

struct Point {
  float x, y;
};

struct Colour {
  uint8_t r, g, b;
};

// A shape measured by its signed distance: negative inside, positive outside, in pixels.
struct Shape {
  enum Kind { kPolygon, kCircle, kSegment };
  Kind kind = kPolygon;
  std::vector<Point> points;  // the polygon's corners, the circle's centre or the segment's ends
  float radius = 0;           // the circle's radius, or half the segment's width

  float Distance(Point p) const;
};

Shape Polygon(std::vector<Point> corners);
Shape Circle(Point centre, float radius);
// A stroke of `width` pixels with round ends.
Shape Stroke(Point from, Point to, float width);
Shape Box(float left, float top, float right, float bottom);
// A rectangle with corners rounded by r, for RgbaPicture: a box shrunk by r that Paint grows
// back.
Shape Rounded(float left, float top, float right, float bottom, float r);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Paints the samples within `grow` pixels of the shape (its inside when grow is 0), over
  // what was painted before.
  void Paint(const Shape& shape, Colour colour, float grow = 0);
  // Paints the shape in `fill` over an outline of `line` that is `width` pixels wide.
  void Outlined(const Shape& shape, Colour fill, Colour line, float width);
  // Clears the samples within `grow` pixels of the shape.
  void Erase(const Shape& shape, float grow = 0);

  // The picture: each pixel the mean of its samples (colours weighted by their coverage).
  std::vector<uint8_t> Rgba() const;

 private:
  struct Sample {
    Colour colour;
    bool set;
  };
  template <typename Visit>
  void ForSamples(const Shape& shape, float grow, Visit visit);

  int width_, height_;
  std::vector<Sample> samples_;
};

// An 8-bit RGBA picture painted shape by shape, each shape only over its own box; it starts
// transparent.
class RgbaPicture {
 public:
  RgbaPicture(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }

  void Fill(Colour c) { Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_), c); }
  void Rect(float left, float top, float right, float bottom, Colour c, float alpha = 1);
  // Covers the pixels within `grow` of the shape, edges smoothed over one pixel, with the
  // opacity `alpha`. A polygon's radius rounds its corners: it is painted grown by that much.
  void Paint(const Shape& shape, Colour c, float alpha = 1, float grow = 0);
  // Lays colour c over pixel (x, y) with coverage `cover` (0..1); outside pixels are skipped.
  void Blend(int x, int y, Colour c, float cover);

 private:
  int width_, height_;
  std::vector<uint8_t> rgba_;
};

}  // namespace jwtool
