// The island map (Map group): the island with its six areas, the road of
// the fifty days, the header plaques, the buildings that open the store,
// the circus and the hotel, the day markers, the speakers of the map's
// balloons, the buttons, the logo and the end-of-story fireworks.

#include <cmath>
#include <string>
#include <vector>

#include "tools/databuild/Figure.h"
#include "tools/databuild/Food.h"
#include "tools/databuild/Painters.h"
#include "tools/databuild/Props.h"

namespace Plix::DataBuild {

namespace {

// The fifty day boxes (38 x 16, top-left) as the map lays them out.
const double kDays[50][2] = {
    {206, 489}, {229, 468}, {247, 445}, {261, 421}, {269, 397}, {264, 373}, {225, 341}, {194, 323}, {157, 306},
    {134, 286}, {139, 263}, {152, 240}, {183, 220}, {228, 194}, {258, 182}, {295, 175}, {323, 162}, {362, 159},
    {400, 157}, {434, 149}, {471, 144}, {475, 180}, {448, 197}, {437, 218}, {439, 239}, {462, 259}, {496, 271},
    {524, 283}, {562, 288}, {596, 298}, {644, 315}, {665, 332}, {670, 354}, {681, 375}, {673, 396}, {670, 416},
    {639, 431}, {602, 444}, {563, 455}, {524, 465}, {452, 484}, {412, 485}, {379, 475}, {364, 458}, {358, 440},
    {383, 425}, {409, 410}, {406, 391}, {394, 373}, {376, 356}};

// Leaves the closed coast outline as the current path and paints nothing, so the caller can
// stroke, fill or clip with it. PaintMap needs it three times, and one shared outline keeps the
// surf, the beach rim and the clip for the areas in line with each other.
void IslandPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 100, 540);
  cairo_curve_to(cr, 30, 450, 40, 260, 110, 200);
  cairo_curve_to(cr, 190, 120, 330, 92, 470, 96);
  cairo_curve_to(cr, 600, 100, 700, 170, 760, 260);
  cairo_curve_to(cr, 800, 340, 790, 470, 720, 530);
  cairo_curve_to(cr, 640, 590, 470, 585, 330, 578);
  cairo_curve_to(cr, 220, 575, 140, 580, 100, 540);
  cairo_close_path(cr);
}

void TreeDot(cairo_t* cr, double x, double y, double r, Rgb c) {
  Ellipse(cr, x, y + r * 0.8, r * 0.9, r * 0.35);
  Fill(cr, {0, 0, 0, 0.2});
  cairo_rectangle(cr, x - 1.5, y, 3, r * 0.8);
  Fill(cr, Hex(0x7a4a22));
  Ellipse(cr, x, y - r * 0.2, r, r * 0.9);
  FillStroke(cr, c, Darker(c, 0.4), 1.2);
  SoftOval(cr, x - r * 0.3, y - r * 0.5, r * 0.35, r * 0.25, {1, 1, 1, 0.4});
}

// All coordinates are map pixels, not relative to an origin. Moving the animal means moving the
// closed eyes in PaintElephantBlink by the same amount.
void Elephant(cairo_t* cr) {
  // A friendly grey elephant in the zoo; its eyes lie at (225..255, 288..304).
  Rgb g = Hex(0xa8b0c4);
  Ellipse(cr, 212, 312, 26, 17);
  FillStroke(cr, g, Palette::kInk, 2);
  for (double x : {196.0, 208.0, 220.0, 230.0}) {
    RoundRect(cr, x - 4, 318, 8, 14, 3);
    FillStroke(cr, g, Palette::kInk, 1.5);
  }
  Ellipse(cr, 222, 296, 20, 19);
  Ellipse(cr, 256, 296, 20, 19);
  Ellipse(cr, 240, 296, 17, 16);
  FillStroke(cr, g, Palette::kInk, 2);
  // Ears, trunk.
  Ellipse(cr, 222, 298, 11, 14);
  FillStroke(cr, Hex(0xc0c8d8), Palette::kInk, 1.6);
  cairo_move_to(cr, 244, 302);
  cairo_curve_to(cr, 248, 318, 260, 322, 262, 314);
  // The trunk is one path stroked twice: 10 wide in ink, then 7 wide in grey, which leaves an ink
  // edge of 1.5 on both sides. The first stroke must preserve the path or the second would have
  // nothing to draw.
  cairo_set_line_width(cr, 7 + 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, Palette::kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 7);
  SetColor(cr, g);
  cairo_stroke(cr);
  for (double x : {234.0, 246.0}) {
    Ellipse(cr, x, 295, 2.4, 3);
    Fill(cr, Palette::kInk);
  }
}

// The head is centred on x = 408, with the eyes 5 to each side and the columns 38 to each side.
// PaintStatueEyes repeats the eye spacing, so the two must change together.
void Statue(cairo_t* cr) {
  // A stone head of the ruins; its eyes glow at (398..418, 132..142).
  Rgb s = Hex(0xb8ac94);
  RoundRect(cr, 392, 112, 32, 52, 10);
  FillStroke(cr, s, Palette::kInk, 2);
  RoundRect(cr, 388, 112, 40, 12, 5);
  FillStroke(cr, Darker(s, 0.15), Palette::kInk, 1.6);
  for (double x : {403.0, 413.0}) {
    Ellipse(cr, x, 137, 4, 3);
    Fill(cr, Hex(0x4a4030));
  }
  cairo_move_to(cr, 408, 140);
  cairo_line_to(cr, 404, 150);
  cairo_line_to(cr, 410, 150);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Palette::kInk);
  cairo_stroke(cr);
  // The mouth uses the pen width and colour set for the nose, since cairo keeps both after a
  // stroke.
  cairo_move_to(cr, 400, 156);
  cairo_line_to(cr, 416, 156);
  cairo_stroke(cr);
  for (double x : {370.0, 446.0}) {
    RoundRect(cr, x - 6, 118, 12, 40, 2);
    FillStroke(cr, Hex(0xd8ccb0), Palette::kInk, 1.6);
    RoundRect(cr, x - 8, 114, 16, 6, 2);
    FillStroke(cr, Hex(0xd8ccb0), Palette::kInk, 1.4);
  }
}

// The track is drawn like the elephant's trunk, a wide ink stroke under a narrower coloured one
// along the same path, here 7 and 4 wide.
void Coaster(cairo_t* cr) {
  // The roller coaster in the fairground, its lamps round (520, 212).
  cairo_move_to(cr, 486, 250);
  cairo_curve_to(cr, 492, 170, 520, 180, 528, 206);
  cairo_curve_to(cr, 536, 236, 550, 228, 560, 190);
  cairo_curve_to(cr, 568, 160, 590, 176, 592, 246);
  cairo_set_line_width(cr, 7);
  SetColor(cr, Palette::kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 4);
  SetColor(cr, Hex(0xe83a5a));
  cairo_stroke(cr);
  // Nine posts, from x = 492 to 588, are collected into one path and stroked once. The absolute
  // sine lies between 0 and 1, so their tops vary between y = 200 and 220; they do not follow the
  // curve of the track.
  for (double x = 492; x < 592; x += 12) {
    cairo_move_to(cr, x, 250);
    cairo_line_to(cr, x + 2, 200 + std::fabs(std::sin(x * 0.05)) * 20);
  }
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Hex(0x8a5a3a));
  cairo_stroke(cr);
  // A little Ferris wheel beside it.
  Ellipse(cr, 628, 236, 24, 24);
  cairo_set_line_width(cr, 3);
  SetColor(cr, Hex(0x3ab0ff));
  cairo_stroke(cr);
  // Eight spokes, 45 degrees apart, each with a small cabin ring at its end on the rim. The first
  // ends at (652, 236).
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    cairo_move_to(cr, 628, 236);
    cairo_line_to(cr, 628 + std::cos(a) * 24, 236 + std::sin(a) * 24);
    Ellipse(cr, 628 + std::cos(a) * 24, 236 + std::sin(a) * 24, 3.5, 3.5);
  }
  cairo_set_line_width(cr, 1.2);
  SetColor(cr, Palette::kInk);
  cairo_stroke(cr);
}

// Paints strictly from back to front, so a step moved earlier can vanish under a later one. The
// positions are fixed for an 800 by 600 picture and do not follow the cel's size.
void PaintMap(Cel& c) {
  cairo_t* cr = c.cr;
  // Sea.
  cairo_rectangle(cr, 0, 0, 800, 600);
  FillVertical(cr, 0, 600, Hex(0x3ab8e8), Hex(0x1a7ab8));
  // The seed is fixed, and the flowers further down draw from the same generator after the waves.
  // Changing the number of waves or the draws per wave therefore moves the flowers too.
  Rand rnd(9);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, {1, 1, 1, 0.4});
  // Waves are scattered over the whole picture, land included; the island painted next covers
  // those that fall under it.
  for (int i = 0; i < 70; ++i) {
    double x = rnd.Uniform(0, 800), y = rnd.Uniform(0, 600);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + 4, y - 3, x + 8, y - 3, x + 12, y);
  }
  cairo_stroke(cr);
  // The island: surf, beach rim, grass.
  cairo_save(cr);
  // The shift drops the surf 6 below the island. Its stroke reaches 18 beyond the outline and the
  // sand 13, so about 5 of surf shows at the sides and 11 at the bottom, while at the top the sand
  // covers it. The restore keeps the shift from reaching later steps.
  cairo_translate(cr, 0, 6);
  IslandPath(cr);
  cairo_set_line_width(cr, 36);
  SetColor(cr, {1, 1, 1, 0.35});
  cairo_stroke(cr);
  cairo_restore(cr);
  IslandPath(cr);
  cairo_set_line_width(cr, 26);
  SetColor(cr, Palette::kSand);
  // The path is kept for the grass, which then covers the inner half of the 26 wide sand stroke.
  // What remains is a beach rim 13 wide outside the outline.
  cairo_stroke_preserve(cr);
  FillVertical(cr, 90, 580, Hex(0x9ee07a), Hex(0x5ab84a));
  cairo_save(cr);
  // The clip lets the area shapes be drawn roughly: the beach runs out to x = 820 and is cut at
  // the coast. It must be lifted again before the fences and everything after them.
  IslandPath(cr);
  cairo_clip(cr);
  // Areas: ruins plaza (top), beach (bottom right), fairground (right),
  // zoo (left), park (bottom left), hotel gardens (centre).
  Ellipse(cr, 420, 150, 120, 60);
  FillRadial(cr, 420, 150, 120, Hex(0xf2e2b8), Hex(0xe0cc98));
  cairo_move_to(cr, 560, 600);
  cairo_curve_to(cr, 600, 420, 700, 330, 820, 330);
  cairo_line_to(cr, 820, 600);
  cairo_close_path(cr);
  FillVertical(cr, 330, 600, Hex(0xfbe6a8), Hex(0xf0c878));
  Ellipse(cr, 580, 230, 95, 60);
  Fill(cr, WithAlpha(Hex(0xc8f0a0), 0.8));
  Ellipse(cr, 200, 300, 95, 70);
  Fill(cr, WithAlpha(Hex(0x6ac05a), 0.8));
  Ellipse(cr, 410, 400, 90, 85);
  Fill(cr, WithAlpha(Hex(0xb8eca0), 0.7));
  cairo_restore(cr);
  // Zoo fences.
  cairo_set_line_width(cr, 2);
  SetColor(cr, Hex(0x8a5a2a));
  cairo_new_path(cr);
  // Angles grow clockwise on screen because y points down, so the fence runs from the lower left
  // over the top to just below the right side and stays open at the bottom.
  cairo_arc(cr, 215, 305, 58, M_PI * 0.8, M_PI * 2.1);
  cairo_stroke(cr);
  for (int i = 0; i < 14; ++i) {
    // Fourteen posts divide the arc's 1.3 pi into 13 steps, so the first and last stand exactly on
    // the ends of the fence.
    double a = M_PI * 0.8 + i * M_PI * 1.3 / 13;
    cairo_move_to(cr, 215 + std::cos(a) * 58, 305 + std::sin(a) * 58 - 5);
    cairo_line_to(cr, 215 + std::cos(a) * 58, 305 + std::sin(a) * 58 + 3);
  }
  cairo_stroke(cr);
  // The road of the fifty days.
  cairo_new_path(cr);
  // Adding 19 and 8, half a day box, turns a top-left corner into a centre. The road starts 30
  // below the first centre, at (225, 527), and ends on the centre of the fiftieth box, (395, 364).
  cairo_move_to(cr, kDays[0][0] + 19, kDays[0][1] + 8 + 30);
  for (auto& d : kDays) cairo_line_to(cr, d[0] + 19, d[1] + 8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The 12 wide light stroke over the 16 wide dark one leaves a border of 2 on each side of the
  // road. The round joins set before it serve both strokes.
  cairo_set_line_width(cr, 16);
  SetColor(cr, Hex(0xc8a060));
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 12);
  SetColor(cr, Hex(0xf6e2b0));
  cairo_stroke(cr);
  // Trees and flowers.
  const double trees[][2] = {{160, 420}, {120, 470}, {300, 520}, {330, 470}, {90, 340}, {300, 260},
                             {290, 320}, {520, 330}, {500, 560}, {260, 560}, {600, 380}, {700, 290}};
  for (auto& t : trees) TreeDot(cr, t[0], t[1], 11, Hex(0x3aa83a));
  PalmTree(cr, 720, 470, 60, 10);
  PalmTree(cr, 610, 520, 50, -8);
  for (int i = 0; i < 14; ++i) Flower(cr, 120 + rnd.Uniform(0, 180), 380 + rnd.Uniform(0, 160), 3.5, Hex(0xff8fc0));
  // Beach umbrellas and a boat.
  for (double x : {650.0, 700.0}) {
    cairo_move_to(cr, x, 500);
    cairo_line_to(cr, x, 470);
    cairo_set_line_width(cr, 2);
    SetColor(cr, Palette::kInk);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // From pi to 2 pi the arc passes over the top, giving a dome; closing the path adds its flat
    // lower edge at y = 470, where the pole ends.
    cairo_arc(cr, x, 470, 16, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    FillStroke(cr, x < 680 ? Hex(0xff6a6a) : Hex(0xffd23a), Palette::kInk, 1.6);
  }
  Elephant(cr);
  Statue(cr);
  Coaster(cr);
  // Hotel lamp posts along the garden road.
  const double lamps[][2] = {{409, 502}, {446, 460}, {351, 460}, {404, 447}, {399, 396},
                             {453, 387}, {368, 348}, {408, 341}, {330, 324}, {436, 304}};
  // Each pair is the centre of a bulb, with the post hanging 14 below it. The bulb is painted
  // second to cover the post's top.
  for (auto& l : lamps) {
    cairo_rectangle(cr, l[0] - 1.5, l[1], 3, 14);
    Fill(cr, Hex(0x4a4a58));
    Ellipse(cr, l[0], l[1], 4, 4);
    FillStroke(cr, Hex(0xfff0b0), Palette::kInk, 1.2);
  }
  // Header: three plaques for tries, score and cash, and the day plaque.
  const double plaques[3] = {489, 604, 722};
  // Each plaque is 108 wide and centred on its x, so the first spans 435 to 543. The icon sits 40
  // left of the centre, leaving the rest of the plaque free.
  for (int i = 0; i < 3; ++i) {
    double x = plaques[i];
    RoundRect(cr, x - 54, 26, 108, 34, 12);
    FillStroke(cr, Palette::kCream, Hex(0x7a4a22), 3);
    if (i == 0) {
      cairo_new_path(cr);
      // A heart made of two mirrored curves: from the tip up the left side to the notch, then down
      // the right side back to the tip. For the first plaque the tip is (449, 50) and the notch
      // (449, 38).
      cairo_move_to(cr, x - 40, 50);
      cairo_curve_to(cr, x - 52, 42, x - 48, 32, x - 40, 38);
      cairo_curve_to(cr, x - 32, 32, x - 28, 42, x - 40, 50);
      FillStroke(cr, Hex(0xf03a4a), Palette::kInk, 1.4);
    } else if (i == 1) {
      GoldStar(cr, x - 40, 43, 8);
    } else {
      Coin(cr, x - 40, 43, 8, 0);
    }
  }
  RoundRect(cr, 40, 146, 74, 36, 12);
  FillStroke(cr, Hex(0x5a3a22), Palette::kInk, 2.5);
  RoundRect(cr, 52, 136, 50, 16, 7);
  FillStroke(cr, Hex(0xffd25a), Palette::kInk, 1.6);
  // Plain dark letters: an outline would fill them in at this height.
  FitText(cr, TextStyle{Face::SansBold, 14, Hex(0x4a1e06)}, 77, 144, 44, 13, "Day");
  // Compass rose in the sea.
  StarPath(cr, 60, 560, 22, 6, 4);
  FillStroke(cr, Palette::kCream, Palette::kInk, 1.6);
  // The smaller star is turned by 45 degrees, so its four points fall between those of the larger
  // one.
  StarPath(cr, 60, 560, 12, 4, 4, M_PI / 4);
  FillStroke(cr, Hex(0xff8fb1), Palette::kInk, 1.2);
}
PAINTER("IMAGE_MAP", PaintMap);

// ---------------------------------------------------------------- buildings

void Building(Cel& c, const std::function<void(cairo_t*)>& draw, Rgb glow) {
  // Column 1 is the glowing state: the halo goes down first and the building is drawn over it at
  // the same place, so the two columns differ only in the halo. The draw function must give the
  // same result however often it is called.
  if (c.col == 1) SilhouetteGlow(c.cr, draw, 0, 0, 4, WithAlpha(glow, 0.8));
  draw(c.cr);
}

// A building's name board on the map. The map shows it at its own size, so
// the letters are large, plain and dark on a light board, without the
// outline that would fill them in at this height.
void NameBoard(cairo_t* cr, double cx, double y, double w, double h, const std::string& name) {
  // The shadow is 1 narrower at each side and 2 lower than the board, so only a thin strip shows
  // under the lower edge.
  RoundRect(cr, cx - w / 2 + 1, y + 2, w - 2, h, 6);
  Fill(cr, {0, 0, 0, 0.25});
  RoundRect(cr, cx - w / 2, y, w, h, 6);
  FillVertical(cr, y, y + h, Hex(0xfffbe6), Hex(0xffe7a0));
  RoundRect(cr, cx - w / 2, y, w, h, 6);
  cairo_set_line_width(cr, 2);
  SetColor(cr, Hex(0x6a3410));
  cairo_stroke(cr);
  // The letters get a box 10 narrower and 6 lower than the board, which keeps them off the border.
  // The 92 by 28 board of the store leaves them 82 by 22.
  FitText(cr, TextStyle{Face::SansBold, h, Hex(0x4a1e06)}, cx, y + h / 2, w - 10, h - 6, name);
}

// The store at the left edge: a little shop with an awning.
void Store(cairo_t* cr, double w, double h) {
  // The shop is anchored to the cel's bottom: its wall ends at y + 92, which is h - 4. A taller
  // cel only adds room above the roof.
  double x = 16, y = h - 96;
  GradientBox(cr, x, y + 30, 92, 62, 6, Hex(0xfff0d0), Hex(0xf0d0a0), Palette::kInk, 2);
  RoundRect(cr, x + 36, y + 56, 22, 36, 6);
  FillStroke(cr, Hex(0x3ab0a0), Palette::kInk, 1.6);
  RoundRect(cr, x + 8, y + 52, 22, 18, 3);
  FillStroke(cr, Hex(0xbfe8ff), Palette::kInk, 1.4);
  RoundRect(cr, x + 66, y + 52, 20, 18, 3);
  FillStroke(cr, Hex(0xbfe8ff), Palette::kInk, 1.4);
  // Striped awning and roof.
  for (int i = 0; i < 6; ++i) {
    // Six panels of 17 make 102, so the awning overhangs the 92 wide wall by 4 on the left and 6
    // on the right. Each panel closes with a sagging curve, and the roof painted afterwards covers
    // the upper seam.
    cairo_move_to(cr, x - 4 + i * 17, y + 30);
    cairo_line_to(cr, x - 4 + (i + 1) * 17, y + 30);
    cairo_line_to(cr, x - 4 + (i + 1) * 17, y + 40);
    cairo_curve_to(cr, x - 4 + (i + 1) * 17, y + 46, x - 4 + i * 17, y + 46, x - 4 + i * 17, y + 40);
    cairo_close_path(cr);
    FillStroke(cr, i % 2 ? Hex(0xffffff) : Hex(0x3aa860), Palette::kInk, 1.4);
  }
  cairo_move_to(cr, x - 8, y + 31);
  cairo_line_to(cr, x + 46, y);
  cairo_line_to(cr, x + 100, y + 31);
  cairo_close_path(cr);
  FillStroke(cr, Hex(0xd86a3a), Palette::kInk, 2);
  NameBoard(cr, x + 46, y - 2, 92, 28, "Store");
  (void)w;
}
void PaintMapStore(Cel& c) { Building(c, [&](cairo_t* cr) { Store(cr, c.w, c.h); }, Hex(0xffd0d0)); }
PAINTER("IMAGE_MAP_STORE", PaintMapStore);

// The circus tent, top right.
void Tent(cairo_t* cr, double w, double h) {
  // The tent hangs from its base line. The 12 below it hold the entrance and the rim, which dip
  // about 7 under the base; the flagpole rises 122 above it, so the cel must be at least 134 high.
  double cx = w / 2, base = h - 12;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 70, base);
  cairo_curve_to(cr, cx - 60, base - 40, cx - 20, base - 70, cx, base - 100);
  cairo_curve_to(cr, cx + 20, base - 70, cx + 60, base - 40, cx + 70, base);
  cairo_close_path(cr);
  // Filling consumes the path, so a copy is kept for the clip and for the final outline. The copy
  // belongs to this function and has to be destroyed once the outline is drawn.
  cairo_path_t* tent = cairo_copy_path(cr);
  Fill(cr, Hex(0xffffff));
  cairo_save(cr);
  cairo_append_path(cr, tent);
  cairo_clip(cr);
  // Five red triangles share the tent's tip, with their feet centred at -68, -34, 0, 34 and 68
  // from the middle; the white fill shows between them. They run 5 past the base, and the clip
  // trims them to the tent's shape.
  for (int i = -4; i <= 4; i += 2) {
    cairo_move_to(cr, cx, base - 100);
    cairo_line_to(cr, cx + i * 17 - 8, base + 5);
    cairo_line_to(cr, cx + i * 17 + 8, base + 5);
    cairo_close_path(cr);
  }
  Fill(cr, Hex(0xe83a5a));
  // The clip is lifted before the outline is stroked; otherwise the outer half of the line would
  // be cut away.
  cairo_restore(cr);
  cairo_append_path(cr, tent);
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, Palette::kInk);
  cairo_stroke(cr);
  cairo_path_destroy(tent);
  // Scalloped rim, the entrance and a flag.
  for (int i = 0; i < 8; ++i) {
    // Eight half circles of diameter 17.5 add up to 140, the exact width of the tent's base. The
    // arc from 0 to pi is the lower half, so they hang down.
    double x0 = cx - 70 + i * 17.5;
    cairo_new_path(cr);
    cairo_arc(cr, x0 + 8.75, base - 2, 8.75, 0, M_PI);
    FillStroke(cr, i % 2 ? Hex(0xffd23a) : Hex(0x3ab0ff), Palette::kInk, 1.4);
  }
  cairo_move_to(cr, cx - 14, base + 6);
  cairo_curve_to(cr, cx - 10, base - 30, cx + 10, base - 30, cx + 14, base + 6);
  cairo_close_path(cr);
  FillStroke(cr, Hex(0x5a2a5a), Palette::kInk, 1.6);
  cairo_move_to(cr, cx, base - 100);
  cairo_line_to(cr, cx, base - 122);
  cairo_set_line_width(cr, 2);
  SetColor(cr, Palette::kInk);
  cairo_stroke(cr);
  cairo_move_to(cr, cx, base - 122);
  cairo_line_to(cr, cx + 18, base - 116);
  cairo_line_to(cr, cx, base - 110);
  cairo_close_path(cr);
  FillStroke(cr, Hex(0xffd23a), Palette::kInk, 1.4);
}
void PaintMapCircus(Cel& c) { Building(c, [&](cairo_t* cr) { Tent(cr, c.w, c.h); }, Hex(0xffffc8)); }
PAINTER("IMAGE_MAP_CIRCUS", PaintMapCircus);

// The uncle's hotel in the middle of the island; its body stands low in
// the picture, clear of the day boxes above it.
void Hotel(cairo_t* cr, double w, double h) {
  // The top is fixed at 92 while the bottom and width follow the cel, so a larger cel stretches
  // the walls but not the windows.
  double x = 24, top = 92, bottom = h - 6, bw = w - 48;
  GradientBox(cr, x, top, bw, bottom - top, 6, Hex(0xffffff), Hex(0xe8e0f0), Palette::kInk, 2.2);
  // The grid of windows ends 104 right of x and 80 below the top, at y = 172. The body must be at
  // least that large to hold it.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) {
      RoundRect(cr, x + 10 + k * 26, top + 12 + r * 26, 16, 16, 3);
      FillStroke(cr, Hex(0x8ad0f0), Palette::kInk, 1.2);
    }
  RoundRect(cr, x + bw / 2 - 12, bottom - 26, 24, 26, 10);
  FillStroke(cr, Hex(0xe83a5a), Palette::kInk, 1.6);
  // The roof with the hotel's sign.
  cairo_move_to(cr, x - 8, top + 2);
  cairo_line_to(cr, x + bw / 2, top - 26);
  cairo_line_to(cr, x + bw + 8, top + 2);
  cairo_close_path(cr);
  FillStroke(cr, Hex(0x5a7ad8), Palette::kInk, 2);
  // The board spans y = 70 to 100, over the roof and the first 8 of the wall. The top windows
  // start at 104, so moving it down by more than 4 would cover them.
  NameBoard(cr, x + bw / 2, top - 22, bw - 12, 30, "Hotel");
  // The two little trees stand 14 from the cel's sides; with a crown radius of 12 they leave a
  // margin of 2.
  for (double px : {x - 10, x + bw + 10}) {
    cairo_rectangle(cr, px - 2, bottom - 40, 4, 40);
    Fill(cr, Hex(0x7a4a22));
    Ellipse(cr, px, bottom - 46, 12, 10);
    FillStroke(cr, Hex(0x4cb848), Palette::kInk, 1.4);
  }
}
void PaintMapHotel(Cel& c) { Building(c, [&](cairo_t* cr) { Hotel(cr, c.w, c.h); }, Hex(0xc8ffff)); }
PAINTER("IMAGE_MAP_HOTEL", PaintMapHotel);

// ---------------------------------------------------------------- markers

// Day markers: 0 a day ahead, 1 played without reaching the goal, 2 won.
void PaintLevel(Cel& c) {
  cairo_t* cr = c.cr;
  // Every index other than 0 and 1 turns green, but the star below is drawn for index 2 alone.
  Rgb col = c.index == 0 ? Hex(0xd8d0c0) : c.index == 1 ? Hex(0xff9a5a) : Hex(0x6ad04a);
  RoundRect(cr, 2, 1, c.w - 4, c.h - 2, 7);
  FillStroke(cr, col, Palette::kInk, 1.6);
  Gloss(cr, 2, 1, c.w - 4, c.h - 2, 7, 0.4);
  if (c.index == 2) GoldStar(cr, c.w / 2, c.h / 2 + 0.5, 6);
  else if (c.index == 1) {
    Ellipse(cr, c.w / 2, c.h / 2, 3.5, 3.5);
    Fill(cr, Palette::kWhite);
  }
}
PAINTER("IMAGE_MAP_LEVEL", PaintLevel);

// Only outlines are stroked, so whatever lies under the frame stays visible. The thin white line
// goes over the outer edge of the yellow one.
void PaintMarker(Cel& c) {
  cairo_t* cr = c.cr;
  RoundRect(cr, 2, 2, c.w - 4, c.h - 4, 10);
  cairo_set_line_width(cr, 3);
  SetColor(cr, Hex(0xffe04a));
  cairo_stroke(cr);
  RoundRect(cr, 1, 1, c.w - 2, c.h - 2, 11);
  cairo_set_line_width(cr, 1.2);
  SetColor(cr, {1, 1, 1, 0.8});
  cairo_stroke(cr);
}
PAINTER("IMAGE_MAP_MARKER", PaintMarker);

// Pemi's little head hopping from day to day.
void PaintIcon(Cel& c) {
  Look look = Cast::Pemi();
  Pose p;
  p.face.mouth = Mouth::Grin;
  // The scale makes 2.4 head radii span the cel's width, so the head itself takes about five
  // sixths of it and the rest is margin.
  double s = c.w / (2.4 * HeadRadius(look));
  Vec head = HeadCentre(look, p);
  cairo_save(c.cr);
  // The transforms act on the figure in reverse order: its head centre moves to the origin, is
  // scaled there, and then lands in the middle of the cel, 1 lower. The whole person is drawn, but
  // what falls outside the cel is lost.
  cairo_translate(c.cr, c.w / 2, c.h / 2 + 1);
  cairo_scale(c.cr, s, s);
  cairo_translate(c.cr, -head.x, -head.y);
  DrawPerson(c.cr, look, p);
  cairo_restore(c.cr);
}
PAINTER("IMAGE_MAP_ICON", PaintIcon);

void PaintShadow(Cel& c) { ShadowCel(c.cr, c.w, c.h); }
PAINTER("IMAGE_MAP_ICON_SHADOW", PaintShadow);

void PaintBall(Cel& c) {
  cairo_t* cr = c.cr;
  // The radius stops 1 short of the edge because the 1.4 wide outline reaches 0.7 beyond it.
  double r = c.w / 2 - 1;
  static const uint32_t cols[] = {0xff4a5a, 0xffffff, 0x3ab0ff, 0xffd23a};
  for (int i = 0; i < 4; ++i) {
    // Starting at the centre makes the arc begin with a straight side, and closing the path adds
    // the other, giving a quarter slice. The first slice, red, is the lower right one.
    cairo_move_to(cr, c.w / 2, c.h / 2);
    cairo_arc(cr, c.w / 2, c.h / 2, r, i * M_PI / 2, (i + 1) * M_PI / 2);
    cairo_close_path(cr);
    Fill(cr, Hex(cols[i]));
  }
  Ellipse(cr, c.w / 2, c.h / 2, r, r);
  cairo_set_line_width(cr, 1.4);
  SetColor(cr, Palette::kInk);
  cairo_stroke(cr);
  SoftOval(cr, c.w / 2 - 3, c.h / 2 - 3, 3, 2, {1, 1, 1, 0.9});
}
PAINTER("IMAGE_MAP_BALL", PaintBall);

void PaintElephantBlink(Cel& c) {
  // The elephant's eyes at (234, 295) and (246, 295) shut; the cel sits at (225, 288).
  cairo_t* cr = c.cr;
  // Map positions become cel positions by taking off (225, 288), so the eyes lie at x = 9 and 21,
  // y = 7. The lid, 4 by 4.5 in the head's grey, is larger than the 2.4 by 3 open eye and hides it
  // fully.
  for (double x : {234.0 - 225, 246.0 - 225}) {
    Ellipse(cr, x, 7, 4, 4.5);
    Fill(cr, Hex(0xa8b0c4));
    cairo_move_to(cr, x - 3, 7);
    cairo_curve_to(cr, x - 1, 9, x + 1, 9, x + 3, 7);
    cairo_set_line_width(cr, 1.4);
    SetColor(cr, Palette::kInk);
    cairo_stroke(cr);
  }
}
PAINTER("IMAGE_MAP_ELEPHANT_BLINKING", PaintElephantBlink);

// Glowing eyes of the statue, over its eyes at (403, 137) and (413, 137).
void PaintStatueEyes(Cel& c) {
  // With the cel at (398, 132) these centres fall on the statue's eyes. A wide red haze goes first
  // and a small bright core on top.
  for (double x : {5.0, 15.0}) {
    SoftOval(c.cr, x, 5, 5, 4, {1, 0.3, 0.2, 0.9});
    SoftOval(c.cr, x, 5, 2, 1.6, {1, 1, 0.8, 1});
  }
}
PAINTER("IMAGE_MAP_STATUE_EYES", PaintStatueEyes);

// Both lamp pictures share this painter, and the id only chooses the tint: pinkish for the
// coaster, pale yellow otherwise. The white core has a third of the glow's radius.
void PaintLampGlow(Cel& c) {
  bool coaster = c.decl.id == "IMAGE_MAP_ROLLER_COASTER_LAMP";
  SoftOval(c.cr, c.w / 2, c.h / 2, c.w / 2, c.h / 2, coaster ? Rgb{1, 0.9, 0.9, 0.85} : Rgb{1, 1, 0.8, 0.85});
  SoftOval(c.cr, c.w / 2, c.h / 2, c.w / 6, c.h / 6, {1, 1, 1, 1});
}
PAINTER("IMAGE_MAP_HOTEL_LAMP", PaintLampGlow);
PAINTER("IMAGE_MAP_ROLLER_COASTER_LAMP", PaintLampGlow);

// Dividing by 8.0 rather than 8 keeps the fraction: index 4 gives 0.5, where whole number division
// would give 0.
void PaintSparkle(Cel& c) { TwinkleCel(c.cr, c.w, c.h, c.index / 8.0); }
PAINTER("IMAGE_MAP_SPARKLE", PaintSparkle);

void PaintRocketSpark(Cel& c) { GlintCel(c.cr, c.w, c.h, 1.0); }
PAINTER("IMAGE_MAP_FIREWORK_THING", PaintRocketSpark);

// A firework burst in white and grey, tinted by the game: rays fly out,
// then droop and fade over the eleven cels.
void PaintFireworks(Cel& c) {
  cairo_t* cr = c.cr;
  double t = c.index / 10.0;
  double cx = c.w / 2, cy = c.h / 2;
  // The square root makes the burst shoot out fast and then slow down. The cap is reached once t
  // passes about 0.71, so from cel 8 on the rays no longer grow.
  double reach = (c.w / 2 - 6) * std::sqrt(std::min(1.0, t * 1.4));
  // Full strength lasts through cel 6; then it falls evenly, to a half at cel 8 and to nothing at
  // cel 10.
  double fade = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4;
  // The central flash appears only in cels 0 and 1, with radius 14 and then 9.8. The limit on t
  // also keeps the radius from turning negative, which would happen past a third.
  if (t < 0.2) SoftOval(cr, cx, cy, 14 * (1 - t * 3), 14 * (1 - t * 3), {1, 1, 1, 0.9});
  int rays = 18;
  for (int i = 0; i < rays; ++i) {
    double a = i * 2 * M_PI / rays + 0.1;
    // The fall grows with the square of t, as for something dropping freely, and reaches 14 in the
    // last cel.
    double droop = t * t * 14;
    double ex = cx + std::cos(a) * reach, ey = cy + std::sin(a) * reach + droop;
    // The inner end sits at 55 percent of the reach but takes only 40 percent of the droop, so the
    // rays tilt downwards as they age. In cel 5 the tip has sunk 3.5 and the inner end 1.4.
    double sx = cx + std::cos(a) * reach * 0.55, sy = cy + std::sin(a) * reach * 0.55 + droop * 0.4;
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, ex, ey);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, {0.85, 0.85, 0.85, 0.6 * fade});
    cairo_stroke(cr);
    Twinkle(cr, ex, ey, 4.5 * (1 - t * 0.5), {1, 1, 1, fade});
  }
}
PAINTER("IMAGE_MAP_FIREWORKS", PaintFireworks);

// ---------------------------------------------------------------- buttons

void MapButton(Cel& c, const std::string& text, Rgb face) {
  // The hover picture is recognised by the end of its id, as in IMAGE_MAP_PLAY_OVER. The length is
  // tested first because size() is unsigned and subtracting 5 from a shorter id would wrap round.
  bool over = c.decl.id.size() > 5 && c.decl.id.compare(c.decl.id.size() - 5, 5, "_OVER") == 0;
  cairo_t* cr = c.cr;
  ButtonPlate(cr, 4, 4, c.w - 8, c.h - 8, face, over, (c.h - 8) * 0.45);
  Title(cr, text, c.w / 2, c.h / 2 - 1, c.w - 40, c.h * 0.42, Palette::kWhite);
  if (over) {
    Twinkle(cr, 16, 14, 6, {1, 1, 0.8, 1});
    Twinkle(cr, c.w - 16, c.h - 16, 6, {1, 1, 0.8, 1});
  }
}
// Each of these four painters is registered under the plain id and the _OVER id; MapButton tells
// the two apart, so a new button needs both registrations.
void PaintMapBack(Cel& c) { MapButton(c, "Menu", Hex(0xff7eb3)); }
void PaintMapPlay(Cel& c) { MapButton(c, "Play", Hex(0x4ac04a)); }
void PaintMapContinue(Cel& c) { MapButton(c, "Continue", Hex(0x3ab0ff)); }
void PaintMapNewGame(Cel& c) { MapButton(c, "New Game", Hex(0xff9a2a)); }
PAINTER("IMAGE_MAP_BACK", PaintMapBack);
PAINTER("IMAGE_MAP_BACK_OVER", PaintMapBack);
PAINTER("IMAGE_MAP_PLAY", PaintMapPlay);
PAINTER("IMAGE_MAP_PLAY_OVER", PaintMapPlay);
PAINTER("IMAGE_MAP_CONTINUE", PaintMapContinue);
PAINTER("IMAGE_MAP_CONTINUE_OVER", PaintMapContinue);
PAINTER("IMAGE_MAP_NEW_GAME", PaintMapNewGame);
PAINTER("IMAGE_MAP_NEW_GAME_OVER", PaintMapNewGame);

// Our title logo, top left of the map.
void PaintLogo(Cel& c) {
  cairo_t* cr = c.cr;
  // The cone, the lower scoop, the upper scoop and the topping are stacked in this order so that
  // each overlaps the one before. Positions are fixed: the cone is centred on x = 36 and the upper
  // title, up to 200 wide, spans 66 to 266.
  WaffleCone(cr, 36, 44, 34, 62);
  IceScoop(cr, 36, 58, 48, 36, 1);
  IceScoop(cr, 36, 34, 40, 30, 0);
  ScoopTopping(cr, 0, 36, 8, 26);
  Title(cr, "Zovad Uda", 166, 40, 200, 46, Hex(0xff6fa8));
  Title(cr, "Vodiz", 166, 88, 150, 50, Hex(0x3ab0ff));
  Twinkle(cr, 262, 98, 8, {1, 1, 0.7, 1});
}
PAINTER("IMAGE_MAP_LOGO", PaintLogo);

// The title and stars are placed by fractions of the cel and follow its size, with the title
// limited to the span from 14 to 86 percent of the width. The stars keep their size of 13.
void PaintCompleted(Cel& c) {
  BannerPlate(c.cr, 6, 8, c.w - 12, c.h - 16, Hex(0xffd23a), Hex(0xff8a2a));
  Title(c.cr, "Game completed!", c.w / 2, c.h * 0.45, c.w * 0.72, c.h * 0.36, Hex(0xfff6e0));
  GoldStar(c.cr, c.w * 0.12, c.h * 0.45, 13);
  GoldStar(c.cr, c.w * 0.88, c.h * 0.45, 13);
}
PAINTER("IMAGE_MAP_GAME_COMPLETED", PaintCompleted);

// ---------------------------------------------------------------- speakers

// A speaker's portrait beside the balloon text: cel 0 mouth closed, 1 and
// 2 open in two shapes.
void Portrait(Cel& c, Look look, double headY, double hr) {
  static const Mouth mouths[] = {Mouth::Smile, Mouth::Open, Mouth::Wide};
  Pose p;
  p.view = View::Front;
  // The remainder keeps the lookup inside the three mouths for any cel number from 0 up.
  p.face.mouth = mouths[c.index % 3];
  p.face.lookX = 0.6;
  p.face.brows = c.index == 0 ? 0 : 0.4;
  // Here hr is the head radius wanted in pixels and headY the height of the head's centre in the
  // cel, so figures of different build get heads of a chosen size. The placing works as in
  // PaintIcon.
  double s = hr / HeadRadius(look);
  Vec head = HeadCentre(look, p);
  cairo_save(c.cr);
  cairo_translate(c.cr, c.w / 2, headY);
  cairo_scale(c.cr, s, s);
  cairo_translate(c.cr, -head.x, -head.y);
  DrawPerson(c.cr, look, p);
  cairo_restore(c.cr);
}
// The numbers are headY and hr. The top of the head circle lies at headY - hr: 26 for Pemi, 52 for
// the circus man and 40 for the other two, and anything a figure has above its head must fit in
// that space.
void PaintBalloonPemi(Cel& c) { Portrait(c, Cast::Pemi(), 60, 34); }
void PaintBalloonCircus(Cel& c) { Portrait(c, Cast::CircusMan(), 80, 28); }
void PaintBalloonSales(Cel& c) { Portrait(c, Cast::SalesPerson(), 72, 32); }
void PaintBalloonUncle(Cel& c) { Portrait(c, Cast::Uncle(), 70, 30); }
PAINTER("IMAGE_BALLOON_PEMI", PaintBalloonPemi);
PAINTER("IMAGE_BALLOON_CIRCUS", PaintBalloonCircus);
PAINTER("IMAGE_BALLOON_SALES_PERSON", PaintBalloonSales);
PAINTER("IMAGE_BALLOON_UNCLE", PaintBalloonUncle);

void PaintWideBalloon(Cel& c) { BalloonBody(c.cr, 0, 0, c.w, c.h); }
PAINTER("IMAGE_BALLOON_WIDE", PaintWideBalloon);

// Column 1 passes true and any other column false; the two tails differ only by this flag.
void PaintWideTails(Cel& c) { BalloonTail(c.cr, c.w, c.h, c.col == 1); }
PAINTER("IMAGE_BALLOON_WIDE_ARROWS", PaintWideTails);

}  // namespace

}  // namespace Plix::DataBuild
