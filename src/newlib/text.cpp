/*
 * Draws strings in the current font at pixel positions, onto a given surface or onto the screen
 * through the frame helpers. Positions come from byte counts times half the font's cell, and a few
 * local helpers add the shadow, the outline or the line breaks. Screen methods first compute the
 * box their pixels cover, then hand it over together with the drawing as a lambda. A message with
 * inserted words takes two stages: Compose fills a record, which DrawComposed or
 * DrawComposedWrapped can then draw repeatedly in a style from MakeStyle. SetFont has to come
 * first, since the font is the one state these methods share.
 */
#include "newlib/text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_util.h"
#include "newlib/display.h"
#include "newlib/strtool.h"

// Holds no font until SetFont is called; until then Cell and Half give 0 for it.
CText ctext;

namespace {

// A null or unloaded font counts as 0 pixels, so the width computations need no check of their
// own.
int Cell(const a_font* f) {
  return f && f->loaded ? f->cell : 0;
}

// The width of one byte: a two-byte character fills a whole cell and a one-byte character half of
// it. The division rounds down, so a cell of 15 gives 7.
int Half(const a_font* f) {
  return Cell(f) / 2;
}

int Length(const char* text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

// The longest 64-bit value has 20 characters with its sign, so 24 bytes hold it and its
// terminator.
std::string Decimal(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return text;
}

void Draw(a_font* f, const char* text, int x, int y, int colour, a_surface* s) {
  DrawText(f, s, x, y, text, colour);
}

// The shadow is drawn first, so that the text covers it where the two overlap. It reaches one
// pixel further right and down than the text, and callers that compute a box must allow for that.
void DrawShadowed(a_font* f, const char* text, int x, int y, int colour, int shadow, a_surface* s) {
  if (shadow >= 0) Draw(f, text, x + 1, y + 1, shadow, s);
  Draw(f, text, x, y, colour, s);
}

// The text comes last so that it lies on top of the four moved copies. The copies reach one pixel
// beyond the text on all four sides.
void DrawOutlined(a_font* f, const char* text, int x, int y, int colour, int outline,
                  a_surface* s) {
  if (outline >= 0) {
    Draw(f, text, x - 1, y, outline, s);
    Draw(f, text, x + 1, y, outline, s);
    Draw(f, text, x, y - 1, outline, s);
    Draw(f, text, x, y + 1, outline, s);
  }
  Draw(f, text, x, y, colour, s);
}

// Rounds up, to agree with the count from ForEachLine: 10 bytes at n = 4 give (10 + 3) / 4 = 3
// lines. An empty text has 0 lines even when n <= 0.
int LineCount(const char* text, int n) {
  const int length = Length(text);
  if (length == 0) return 0;
  return n <= 0 ? 1 : (length + n - 1) / n;
}

// Calls line(piece, k) for every line of n bytes (one line when n <= 0 or the text is no
// longer); returns the number of lines.
template <typename Line>
int ForEachLine(const char* text, int n, Line line) {
  const int length = Length(text);
  if (length == 0) return 0;
  if (n <= 0 || n >= length) {
    line(text, 0);
    return 1;
  }
  // One string is reused for all the pieces, so the pointer passed to line is good only during
  // that call.
  std::string piece;
  int k = 0;
  // For 10 bytes and n = 4 the starts are 0, 4 and 8, and the last piece is cut to 2 bytes.
  for (int start = 0; start < length; start += n, ++k) {
    piece.assign(text + start, std::min(n, length - start));
    line(piece.c_str(), k);
  }
  return k;
}

// When a has no area the result is just b. This lets a box grow from an empty start without being
// pulled towards the corner of the empty one.
a_rect Union(const a_rect& a, const a_rect& b) {
  if (a.left >= a.right || a.top >= a.bottom) return b;
  return a_rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The box of the lines of a wrapped text, each w = length x half wide and cell high, widened
// by `extra` pixels to the right and bottom.
a_rect WrappedBox(const char* text, int x, int y, int n, int line_height, int half, int cell,
                  int extra) {
  a_rect box;
  // With x = y = 0, six bytes, n = 4, half 8, cell 16, line height 18 and extra 1, the lines give
  // (0, 0, 33, 17) and (0, 18, 17, 35), joined to (0, 0, 33, 35).
  ForEachLine(text, n, [&](const char* line, int k) {
    int top = y + k * line_height;
    box = Union(box, a_rect{x, top, x + Length(line) * half + extra, top + cell + extra});
  });
  return box;
}

// Appends whole characters to a field of `size` bytes; once one does not fit, nothing more.
class FieldBuilder {
 public:
  // Terminates the field at once, so it is a valid text even if nothing is added. The size must be
  // at least 1.
  FieldBuilder(char* field, int size) : field_(field), size_(size) { field_[0] = 0; }
  void Add(const char* text, int n) {
    for (int i = 0; i < n && !full_;) {
      // A lead byte with no byte after it in this piece is taken as a single byte, so the copy
      // never reads past n.
      int step = IsLeadByte(text[i]) && i + 1 < n ? 2 : 1;
      // One byte stays reserved for the terminator. With 126 of 128 bytes used, a two-byte
      // character would make 128 > 127 and is refused.
      if (length_ + step > size_ - 1) {
        // The flag lasts across calls. Without it a shorter character could still slip in after a
        // dropped one, and the field would no longer be an unbroken beginning of the text.
        full_ = true;
        break;
      }
      std::memcpy(field_ + length_, text + i, step);
      length_ += step;
      i += step;
    }
    field_[length_] = 0;
  }
  void Spaces(int n) {
    for (int i = 0; i < n; ++i) Add(" ", 1);
  }

 private:
  char* field_;
  int size_;
  int length_ = 0;
  bool full_ = false;
};

}  // namespace

// ---- on any surface

void CText::Text(const char* text, int x, int y, int colour, a_surface* s) {
  Draw(font_, text, x, y, colour, s);
}

void CText::TextShadow(const char* text, int x, int y, int colour, int shadow, a_surface* s) {
  DrawShadowed(font_, text, x, y, colour, shadow, s);
}

// Moves the start left by half the text's width: 5 bytes at half 8 are 40 pixels, so the text
// starts at x - 20.
void CText::TextCentered(const char* text, int x, int y, int colour, a_surface* s) {
  Draw(font_, text, x - Length(text) * Half(font_) / 2, y, colour, s);
}

void CText::TextCenteredShadow(const char* text, int x, int y, int colour, int shadow,
                               a_surface* s) {
  DrawShadowed(font_, text, x - Length(text) * Half(font_) / 2, y, colour, shadow, s);
}

void CText::TextOutline(const char* text, int x, int y, int colour, int outline, a_surface* s) {
  DrawOutlined(font_, text, x, y, colour, outline, s);
}

// Walks the bytes in pairs without testing for lead bytes, so two one-byte characters share a row.
// Only a space at the start of a pair counts as a gap.
void CText::TextVertical(const char* text, int x, int y, int step, int colour, int outline,
                         a_surface* s) {
  if (!text) return;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      y += step / 2;
      ++p;
      continue;
    }
    // An odd last byte forms a piece of its own, so p stops exactly on the terminator and never
    // steps over it.
    const int n = p[1] ? 2 : 1;
    char piece[3] = {p[0], n == 2 ? p[1] : '\0', '\0'};
    // This outline is drawn whatever its colour (a -1 still draws nothing on 16 bits).
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) Draw(font_, piece, x + dx, y + dy, outline, s);
    Draw(font_, piece, x, y, colour, s);
    y += step;
    p += n;
  }
}

int CText::Wrapped(const char* text, int x, int y, int n, int line_height, int colour,
                   a_surface* s) {
  return ForEachLine(text, n, [&](const char* line, int k) {
    Draw(font_, line, x, y + k * line_height, colour, s);
  });
}

int CText::WrappedShadow(const char* text, int x, int y, int n, int line_height, int colour,
                         int shadow, a_surface* s) {
  return ForEachLine(text, n, [&](const char* line, int k) {
    DrawShadowed(font_, line, x, y + k * line_height, colour, shadow, s);
  });
}

void CText::Number(int value, int x, int y, int colour, a_surface* s) {
  Draw(font_, Decimal(value).c_str(), x, y, colour, s);
}

void CText::NumberShadow(int value, int x, int y, int colour, int shadow, a_surface* s) {
  DrawShadowed(font_, Decimal(value).c_str(), x, y, colour, shadow, s);
}

void CText::NumberOutline(int value, int x, int y, int colour, int outline, a_surface* s) {
  DrawOutlined(font_, Decimal(value).c_str(), x, y, colour, outline, s);
}

// Shares the placement with the shadowed form; a shadow of -1 makes DrawShadowed skip that pass.
void CText::NumberSigned(int value, int x, int y, int colour, a_surface* s, bool sign) {
  NumberSignedShadow(value, x, y, colour, -1, s, sign);
}

void CText::NumberSignedShadow(int value, int x, int y, int colour, int shadow, a_surface* s,
                               bool sign) {
  // Widened before the magnitude is taken, because the magnitude of the lowest int does not fit in
  // an int.
  const long long v = value;
  const std::string digits = Decimal(sign ? std::llabs(v) : v);
  const int half = Half(font_);
  // For 125 at x = 100 with half 8 the digits start at 100 - 2 * 8 = 84, which puts the 5 at 100.
  // A sign would then stand at 76.
  const int start = x - (static_cast<int>(digits.size()) - 1) * half;
  if (sign) DrawShadowed(font_, value > 0 ? "+" : "-", start - half, y, colour, shadow, s);
  DrawShadowed(font_, digits.c_str(), start, y, colour, shadow, s);
}

// ---- on `screen`

void CText::ScreenText(const char* text, int x, int y, int colour) {
  const a_rect box{x, y, x + Length(text) * Half(font_), y + Cell(font_)};
  ForEachPaintRect(box, [&] { Draw(font_, text, x, y, colour, &screen); });
}

void CText::ScreenTextShadow(const char* text, int x, int y, int colour, int shadow) {
  // One pixel wider and higher than in ScreenText, to take in the shadow. The box has this size
  // even when the shadow is not drawn.
  const a_rect box{x, y, x + Length(text) * Half(font_) + 1, y + Cell(font_) + 1};
  ForEachPaintRect(box, [&] { DrawShadowed(font_, text, x, y, colour, shadow, &screen); });
}

void CText::ScreenTextCenteredShadow(const char* text, int x, int y, int colour, int shadow) {
  ScreenTextShadow(text, x - Half(font_) * Length(text) / 2, y, colour, shadow);
}

void CText::ScreenNumber(int value, int x, int y, int colour) {
  ScreenText(Decimal(value).c_str(), x, y, colour);
}

void CText::ScreenNumberRight(int value, int x, int y, int colour, bool plus) {
  const std::string text = (plus && value > 0 ? "+" : "") + Decimal(value);
  const int half = Half(font_);
  // The plus counts as a character here: "+125" at x = 100 with half 8 starts at 76, and the box
  // ends at 108, just after the last digit.
  const int left = x - half * (static_cast<int>(text.size()) - 1);
  const a_rect box{left, y, x + half, y + Cell(font_)};
  ForEachPaintRect(box, [&] { Draw(font_, text.c_str(), left, y, colour, &screen); });
}

int CText::ScreenWrappedShadow(const char* text, int x, int y, int n, int line_height, int colour,
                               int shadow) {
  // The extra pixel makes room for the shadow of the rightmost and lowest characters.
  const a_rect box = WrappedBox(text, x, y, n, line_height, Half(font_), Cell(font_), 1);
  ForEachPaintRect(box,
                   [&] { WrappedShadow(text, x, y, n, line_height, colour, shadow, &screen); });
  // Computed apart from the drawing, since the count that WrappedShadow returns is dropped inside
  // the lambda.
  return LineCount(text, n);
}

void CText::ScreenTextTracked(const char* text, int x, int y, int colour) {
  const a_rect box{x, y, x + Length(text) * Half(font_) + 2, y + Cell(font_)};
  DrawTracked(box, [&] { Draw(font_, text, x, y, colour, &screen); });
}

void CText::ScreenTextShadowTracked(const char* text, int x, int y, int colour, int shadow) {
  const a_rect box{x, y, x + Length(text) * Half(font_) + 5, y + Cell(font_) + 1};
  DrawTracked(box, [&] { DrawShadowed(font_, text, x, y, colour, shadow, &screen); });
}

void CText::ScreenTextOutlineTracked(const char* text, int x, int y, int colour, int outline) {
  // Starts one pixel up and left of the text, because the outline copies are drawn there too.
  const a_rect box{x - 1, y - 1, x + Length(text) * Half(font_) + 5, y + Cell(font_) + 1};
  DrawTracked(box, [&] { DrawOutlined(font_, text, x, y, colour, outline, &screen); });
}

// ---- composed texts

TextStyle CText::MakeStyle(int colour, int shadow, int highlight, int highlight_shadow,
                           a_font* font, a_font* highlight_font) const {
  // The current font is looked up now and stored, so a later SetFont does not change a style
  // already made.
  return TextStyle{colour,
                   shadow,
                   highlight,
                   highlight_shadow,
                   font ? font : font_,
                   highlight_font ? highlight_font : font_};
}

// Clears the record before reading anything else, so neither the format nor a word may point into
// that same record. For "Got %s!" with "Sword" the display text is "Got", six spaces and "!", the
// position is 4, the full text is "Got Sword!" and the result is 10.
int CText::Compose(ComposedText* record, const char* format, const char* word1, const char* word2,
                   const char* word3, const char* word4) {
  if (!record) return 0;
  *record = ComposedText{};
  if (!format) format = "";
  const char* given[kComposedWords] = {word1, word2, word3, word4};
  // Stops at the first null word, so a word given after a gap is ignored. Positions start at -1
  // and keep it when the format runs out of places.
  for (int i = 0; i < kComposedWords && given[i]; ++i) {
    CopyBig5(record->words[i], sizeof record->words[i], given[i], INT_MAX);
    record->positions[i] = -1;
    record->word_count = i + 1;
  }
  FieldBuilder display(record->display, sizeof record->display);
  FieldBuilder full(record->full, sizeof record->full);
  if (record->word_count == 0) {
    display.Add(format, Length(format));
    full.Add(format, Length(format));
    return Length(record->display);
  }
  // `place` is the byte position in the display text as if it were never cut.
  const int length = Length(format);
  int place = 0, next = 0, run = 0;
  // Runs one step past the last character, so that the end of the format flushes the literal text
  // after the last place. Reading format[i + 1] stays inside the text, as it is at most the
  // terminator.
  for (int i = 0; i <= length; ++i) {
    const bool placeholder = i < length && format[i] == '%' && format[i + 1] == 's';
    if (!placeholder && i < length) continue;
    display.Add(format + run, i - run);
    full.Add(format + run, i - run);
    place += i - run;
    if (!placeholder) break;
    if (next < record->word_count) {
      const char* word = record->words[next];
      // Measured on the stored word, which may have been cut to 15 bytes, so the gap has the
      // length of what is drawn later.
      const int size = Length(word);
      record->positions[next++] = place;
      display.Spaces(size);
      full.Add(word, size);
      place += size;
    }
    // Skips both characters of the place; the extra step of i matches the new start of the literal
    // run.
    run = i + 2;
    ++i;
  }
  return Length(record->display);
}

void CText::DrawComposed(const ComposedText& record, int x, int y, const TextStyle& style) {
  const int widen = style.shadow >= 0 || style.highlight_shadow >= 0 ? 1 : 0;
  const a_rect box{x, y, x + Length(record.display) * Half(style.font) + widen,
                   y + Cell(style.font) + widen};
  // Positions are scaled by the highlight font while the gaps come from the main font, so words
  // sit on their gaps only if both fonts have the same half cell.
  const int half = Half(style.highlight_font);
  ForEachPaintRect(box, [&] {
    DrawShadowed(style.font, record.display, x, y, style.colour, style.shadow, &screen);
    for (int i = 0; i < record.word_count; ++i)
      if (record.positions[i] >= 0)
        DrawShadowed(style.highlight_font, record.words[i], x + record.positions[i] * half, y,
                     style.highlight, style.highlight_shadow, &screen);
  });
}

void CText::DrawComposedWrapped(const ComposedText& record, int x, int y, const TextStyle& style,
                                int n, int line_height) {
  // A display text that fits on one line needs no splitting of words.
  if (n <= 0 || Length(record.display) <= n) {
    DrawComposed(record, x, y, style);
    return;
  }
  const int widen = style.shadow >= 0 || style.highlight_shadow >= 0 ? 1 : 0;
  const a_rect box =
      WrappedBox(record.display, x, y, n, line_height, Half(style.font), Cell(style.font), widen);
  const int half = Half(style.highlight_font);
  // A piece of a word at display position `pos`, at its wrapped line and column.
  auto piece = [&](const char* text, int pos) {
    DrawShadowed(style.highlight_font, text, x + pos % n * half, y + pos / n * line_height,
                 style.highlight, style.highlight_shadow, &screen);
  };
  ForEachPaintRect(box, [&] {
    ForEachLine(record.display, n, [&](const char* line, int k) {
      DrawShadowed(style.font, line, x, y + k * line_height, style.colour, style.shadow, &screen);
    });
    for (int i = 0; i < record.word_count; ++i) {
      const int pos = record.positions[i];
      if (pos < 0) continue;
      const char* word = record.words[i];
      const int length = Length(word);
      if (pos % n + length <= n) {
        piece(word, pos);
        continue;
      }
      for (int j = 0; j < length; j += 2) {
        char two[3] = {word[j], j + 1 < length ? word[j + 1] : '\0', '\0'};
        piece(two, pos + j);
      }
    }
  });
}
