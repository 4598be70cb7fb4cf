/*
 * Turns the table of declared images into PNG files and one contact sheet per group. Painters
 * enter themselves in a shared map during static initialisation; BuildImages stops if a key was
 * claimed twice, then lets worker threads take images one at a time, paint them cel by cel and
 * write them to the stage. The finished surfaces stay in memory until the contact sheets, drawn on
 * the calling thread, have used them. While workers run, the map and gDeclared are only read, so
 * neither has a lock.
 */
#include "tools/databuild/Images.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tools/databuild/Backgrounds.h"
#include "tools/databuild/Painters.h"
#include "tools/databuild/Png.h"

namespace Plix::DataBuild {

namespace {

// A function-local static exists from its first use, so registrations work whichever source file's
// static objects are initialised first.
std::map<std::string, Painter>& Registry() {
  static std::map<std::string, Painter> registry;
  return registry;
}

// Ids or prefixes that two painters claim: each group's painters live in
// their own file, and a second claim would silently win by link order.
std::vector<std::string>& Duplicates() {
  // Clashes are collected here because a throw during static initialisation would end the program;
  // BuildImages reports them.
  static std::vector<std::string> duplicates;
  return duplicates;
}

// The table being built, for painters that draw other images' cels.
const std::vector<ImageDecl>* gDeclared = nullptr;

// Throws for an unknown id and also outside a build, when gDeclared is null.
const ImageDecl& DeclaredImage(const std::string& id) {
  if (gDeclared)
    for (auto& d : *gDeclared)
      if (d.id == id) return d;
  throw std::runtime_error("no declared image " + id + " to draw from");
}

cairo_surface_t* PaintImage(const ImageDecl& d) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.Width(), d.Height());
  Painter painter = FindPainter(d.id);
  for (int r = 0; r < d.rows; ++r) {
    for (int c = 0; c < d.cols; ++c) {
      // A fresh context for each cel keeps a painter's leftover clip, transform or line settings
      // out of the next one.
      cairo_t* cr = cairo_create(s);
      cairo_translate(cr, c * d.celWidth, r * d.celHeight);
      cairo_rectangle(cr, 0, 0, d.celWidth, d.celHeight);
      cairo_clip(cr);
      // Row 1, column 2 of a four-column sheet is cel 1 * 4 + 2 = 6.
      Cel cel{cr, d, r * d.cols + c, c, r, static_cast<double>(d.celWidth),
              static_cast<double>(d.celHeight)};
      painter(cel);
      // A Cairo context keeps its first error and ignores later drawing, so one check after the
      // painter is enough.
      if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(d.id + ": cairo: " + cairo_status_to_string(cairo_status(cr)));
      cairo_destroy(cr);
    }
  }
  cairo_surface_flush(s);
  // The caller does not hold the surface yet, so a throwing check must free it here.
  try {
    CheckOpaqueBackground(d, reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s)),
                          cairo_image_surface_get_stride(s));
  } catch (...) {
    cairo_surface_destroy(s);
    throw;
  }
  return s;
}

// One sheet per group: every image scaled into a tile with its id below.
void WriteContactSheet(const std::string& group, const std::vector<const ImageDecl*>& decls,
                       const std::vector<cairo_surface_t*>& surfaces, const std::string& path) {
  const int tile = 200, label = 30, pad = 8, columns = 5;
  // Rounds up: 11 images in 5 columns give (11 + 4) / 5 = 3 rows.
  const int rows = static_cast<int>((decls.size() + columns - 1) / columns);
  const int W = columns * (tile + pad) + pad, H = 40 + rows * (tile + label + pad) + pad;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.93, 0.93, 0.9);
  cairo_paint(cr);
  TextStyle title{Face::SansBold, 20, Palette::kInk};
  title.align = Align::Left;
  Text(cr, title, pad, 28, group + " (" + std::to_string(decls.size()) + " images)");
  for (size_t i = 0; i < decls.size(); ++i) {
    const ImageDecl& d = *decls[i];
    double x = pad + (i % columns) * (tile + pad), y = 40 + (i / columns) * (tile + label + pad);
    // Checkerboard so that transparency shows.
    for (int cy = 0; cy < tile; cy += 10)
      for (int cx = 0; cx < tile; cx += 10) {
        cairo_rectangle(cr, x + cx, y + cy, 10, 10);
        bool dark = ((cx + cy) / 10) % 2;
        cairo_set_source_rgb(cr, dark ? 0.78 : 0.88, dark ? 0.78 : 0.88, dark ? 0.8 : 0.9);
        cairo_fill(cr);
      }
    // Shrinks but never enlarges: a 400 x 100 image gets scale 0.5 and sits 75 pixels down,
    // centred in its tile.
    double scale = std::min(1.0, std::min(double(tile) / d.Width(), double(tile) / d.Height()));
    cairo_save(cr);
    cairo_translate(cr, x + (tile - d.Width() * scale) / 2, y + (tile - d.Height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surfaces[i], 0, 0);
    // The filter belongs to the source pattern, so it has to follow the call that sets the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    // Cel grid.
    if (d.cols > 1 || d.rows > 1) {
      cairo_set_line_width(cr, 1 / scale);
      cairo_set_source_rgba(cr, 1, 0, 0.5, 0.5);
      for (int c = 1; c < d.cols; ++c) {
        cairo_move_to(cr, c * d.celWidth, 0);
        cairo_line_to(cr, c * d.celWidth, d.Height());
      }
      for (int r = 1; r < d.rows; ++r) {
        cairo_move_to(cr, 0, r * d.celHeight);
        cairo_line_to(cr, d.Width(), r * d.celHeight);
      }
      cairo_stroke(cr);
    }
    cairo_restore(cr);
    TextStyle s{Face::Sans, 10, Palette::kInk};
    s.align = Align::Left;
    // Drops six characters, the length of IMAGE_; substr throws on a shorter id.
    Text(cr, s, x, y + tile + 12, d.id.substr(6));
    Text(cr, s, x, y + tile + 24,
         std::to_string(d.cols) + "x" + std::to_string(d.rows) + " cels of " +
             std::to_string(d.celWidth) + "x" + std::to_string(d.celHeight));
  }
  cairo_destroy(cr);
  WritePng(sheet, path);
  cairo_surface_destroy(sheet);
}

}  // namespace

PainterRegistration::PainterRegistration(const char* idOrPrefix, Painter painter) {
  if (!Registry().emplace(idOrPrefix, painter).second) Duplicates().push_back(idOrPrefix);
}

// An exact key beats every prefix, and a longer prefix beats a shorter one: IMAGE_BG5_SHELL_3
// takes IMAGE_BG5_* before IMAGE_BG*. A lone * has length 0 and never replaces the generic
// painter.
Painter FindPainter(const std::string& id) {
  auto& reg = Registry();
  auto exact = reg.find(id);
  if (exact != reg.end()) return exact->second;
  Painter best = PaintGeneric;
  size_t bestLength = 0;
  for (auto& [key, painter] : reg) {
    if (key.empty() || key.back() != '*') continue;
    size_t n = key.size() - 1;
    if (n > bestLength && id.compare(0, n, key, 0, n) == 0) {
      best = painter;
      bestLength = n;
    }
  }
  return best;
}

// Runs the other image's painter afresh instead of copying its surface, so it does not matter
// whether a worker has painted that image yet.
void PaintCelOf(cairo_t* cr, const std::string& id, int index) {
  const ImageDecl& d = DeclaredImage(id);
  if (index < 0 || index >= d.cols * d.rows)
    throw std::runtime_error(id + " has no cel " + std::to_string(index));
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, d.celWidth, d.celHeight);
  cairo_clip(cr);
  Cel cel{cr, d, index, index % d.cols, index / d.cols, double(d.celWidth), double(d.celHeight)};
  FindPainter(d.id)(cel);
  cairo_restore(cr);
}

void CelSizeOf(const std::string& id, double& w, double& h) {
  const ImageDecl& d = DeclaredImage(id);
  w = d.celWidth;
  h = d.celHeight;
}

std::string Label(const std::string& id) {
  std::string s = id.rfind("IMAGE_", 0) == 0 ? id.substr(6) : id;
  for (char& c : s) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void PaintGeneric(Cel& cel) {
  cairo_t* cr = cel.cr;
  Rgb base = Hex(0x808080);
  // Seeding from the id gives the cels of one image the same colour.
  Rand rnd(HashId(cel.decl.id));
  base = Mix(Hex(0xffb347), Hex(0x7fd3f7), rnd.Uniform(0, 1));
  double m = std::max(1.0, std::min(cel.w, cel.h) * 0.06);
  if (cel.w >= 24 && cel.h >= 16) {
    Panel(cr, m, m, cel.w - 2 * m, cel.h - 2 * m, base, std::min(cel.w, cel.h) * 0.2);
    TextStyle s{Face::ComicBold, 20, Palette::kInk, Palette::kWhite, 1.5};
    std::string text = Label(cel.decl.id);
    if (cel.decl.cols * cel.decl.rows > 1) text += " " + std::to_string(cel.index);
    FitText(cr, s, cel.w / 2, cel.h / 2, cel.w - 4 * m, cel.h - 4 * m, text);
  } else {
    Ellipse(cr, cel.w / 2, cel.h / 2, cel.w / 2 - 0.5, cel.h / 2 - 0.5);
    FillStroke(cr, base, Palette::kInk, 1);
  }
}

void BuildImages(const std::vector<ImageDecl>& images, const std::string& stage,
                 const std::string& contactDir, int threads) {
  if (!Duplicates().empty()) {
    std::string list;
    for (auto& d : Duplicates()) list += " " + d;
    throw std::runtime_error("painters registered twice:" + list);
  }
  gDeclared = &images;
  std::vector<cairo_surface_t*> surfaces(images.size(), nullptr);
  std::atomic<size_t> next{0};
  std::mutex errorMutex;
  std::string error;
  auto work = [&] {
    // The atomic counter hands out each index once, so each slot of surfaces has a single writer
    // and needs no lock.
    for (size_t i; (i = next++) < images.size();) {
      // An exception leaving a thread function would terminate the process. The first message is
      // kept and the remaining images are still painted.
      try {
        surfaces[i] = PaintImage(images[i]);
        WritePng(surfaces[i], stage + "/" + images[i].file);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (error.empty()) error = e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  gDeclared = nullptr;
  if (!error.empty()) {
    // A slot is still null where painting failed.
    for (auto* s : surfaces) if (s) cairo_surface_destroy(s);
    throw std::runtime_error(error);
  }

  std::map<std::string, std::pair<std::vector<const ImageDecl*>, std::vector<cairo_surface_t*>>> groups;
  // The map sorts group names; this list keeps the order in which they first appear.
  std::vector<std::string> order;
  for (size_t i = 0; i < images.size(); ++i) {
    auto& g = groups[images[i].group];
    if (g.first.empty()) order.push_back(images[i].group);
    g.first.push_back(&images[i]);
    g.second.push_back(surfaces[i]);
  }
  for (auto& name : order) {
    const std::string sheet = name == "-" ? "ByFileName" : name;  // images outside the manifest
    WriteContactSheet(sheet, groups[name].first, groups[name].second, contactDir + "/" + sheet + ".png");
  }
  for (auto* s : surfaces) cairo_surface_destroy(s);
}

}  // namespace Plix::DataBuild
