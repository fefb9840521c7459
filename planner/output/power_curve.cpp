#include "planner/output/power_curve.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numbers>
#include <system_error>

#include "planner/output/row_format.h"

namespace tarnek::planner {
namespace {

struct Colour {
    double red, green, blue;
};

// Distinct line colours, reused in turn past the last.
constexpr auto line_colours = std::to_array<Colour>({
    {0.12, 0.47, 0.71},
    {0.84, 0.15, 0.16},
    {0.17, 0.63, 0.17},
    {0.58, 0.40, 0.74},
    {1.00, 0.50, 0.05},
    {0.55, 0.34, 0.29},
    {0.89, 0.47, 0.76},
    {0.50, 0.50, 0.50},
});

// The plot area inside the picture, in device units.
constexpr double left = 70.0;
constexpr double right = curve_width - 170.0;  // the legend stands to the right
constexpr double top = 60.0;
constexpr double bottom = curve_height - 55.0;

struct Scale {
    double n_min, n_max;
    double x(double n) const {
        return n_max > n_min ? left + (n - n_min) / (n_max - n_min) * (right - left)
                             : (left + right) / 2.0;
    }
    static double y(double power) { return bottom - power * (bottom - top); }
};

// A tick step of 1, 2 or 5 times a power of ten giving about five ticks.
double tick_step(double span) {
    if (span <= 0.0) return 1.0;
    const double rough = span / 5.0;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * decade >= rough) return std::max(1.0, factor * decade);
    return std::max(1.0, 10.0 * decade);
}

void set_colour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, alpha);
}

void show_text_at(cairo_t* cr, const std::string& text, double x, double y, double align_x,
                  double align_y) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, x - extents.width * align_x - extents.x_bearing,
                  y + extents.height * align_y - (extents.height + extents.y_bearing));
    cairo_show_text(cr, text.c_str());
}

// Runs of points whose three values are all numbers; NaN points break a line.
template <class Visit>
void finite_runs(const std::vector<CurvePoint>& points, const Visit& visit) {
    std::size_t start = 0;
    while (start < points.size()) {
        const auto finite = [](const CurvePoint& p) {
            return std::isfinite(p.estimate.power) && std::isfinite(p.estimate.lower) &&
                   std::isfinite(p.estimate.upper);
        };
        while (start < points.size() && !finite(points[start])) ++start;
        std::size_t end = start;
        while (end < points.size() && finite(points[end])) ++end;
        if (end > start) visit(start, end);
        start = end;
    }
}

void draw_axes(cairo_t* cr, const Scale& scale) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_stroke(cr);

    cairo_set_font_size(cr, 11.0);
    for (int i = 0; i <= 5; ++i) {
        const float power = static_cast<float>(i) / 5.0f;
        const double y = Scale::y(power);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, right, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        show_text_at(cr, number_text(power), left - 6.0, y, 1.0, 0.5);
    }
    const double step = tick_step(scale.n_max - scale.n_min);
    for (double n = std::ceil(scale.n_min / step) * step; n <= scale.n_max + 1e-9; n += step) {
        const double x = scale.x(n);
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, x, bottom + 5.0);
        cairo_stroke(cr);
        show_text_at(cr, std::to_string(static_cast<long long>(n)), x, bottom + 8.0, 0.5, 1.0);
    }
    cairo_set_font_size(cr, 13.0);
    show_text_at(cr, "Total sample size N", (left + right) / 2.0, curve_height - 12.0, 0.5, 0.0);
    cairo_save(cr);
    cairo_translate(cr, 20.0, (top + bottom) / 2.0);
    cairo_rotate(cr, -std::numbers::pi / 2.0);
    show_text_at(cr, "Estimated power (95% band)", 0.0, 0.0, 0.5, 0.5);
    cairo_restore(cr);
}

void draw_line(cairo_t* cr, const Scale& scale, const CurveLine& line, Colour colour) {
    finite_runs(line.points, [&](std::size_t start, std::size_t end) {
        set_colour(cr, colour, 0.18);
        cairo_move_to(cr, scale.x(static_cast<double>(line.points[start].n)),
                      Scale::y(line.points[start].estimate.upper));
        for (std::size_t i = start; i < end; ++i)
            cairo_line_to(cr, scale.x(static_cast<double>(line.points[i].n)),
                          Scale::y(line.points[i].estimate.upper));
        for (std::size_t i = end; i-- > start;)
            cairo_line_to(cr, scale.x(static_cast<double>(line.points[i].n)),
                          Scale::y(line.points[i].estimate.lower));
        cairo_close_path(cr);
        cairo_fill(cr);

        set_colour(cr, colour);
        cairo_set_line_width(cr, 2.0);
        cairo_move_to(cr, scale.x(static_cast<double>(line.points[start].n)),
                      Scale::y(line.points[start].estimate.power));
        for (std::size_t i = start + 1; i < end; ++i)
            cairo_line_to(cr, scale.x(static_cast<double>(line.points[i].n)),
                          Scale::y(line.points[i].estimate.power));
        cairo_stroke(cr);
    });
}

void draw_marker(cairo_t* cr, double x, double y) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, 3.0, 0.0, 2.0 * std::numbers::pi);
    cairo_fill(cr);
}

// Simulated points: a dot at the simulated power and a bar over its interval,
// darker than the line so that they stand out on its band.
void draw_simulated(cairo_t* cr, const Scale& scale, const CurveLine& line, Colour colour) {
    const Colour dark{colour.red * 0.6, colour.green * 0.6, colour.blue * 0.6};
    set_colour(cr, dark);
    cairo_set_line_width(cr, 1.5);
    for (const CurvePoint& point : line.points) {
        if (!point.simulated) continue;
        const double x = scale.x(static_cast<double>(point.n));
        cairo_move_to(cr, x, Scale::y(point.simulated->lower));
        cairo_line_to(cr, x, Scale::y(point.simulated->upper));
        cairo_stroke(cr);
        draw_marker(cr, x, Scale::y(point.simulated->power));
    }
}

void draw_picture(cairo_t* cr, const CurvePicture& picture) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    Scale scale{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (const CurveLine& line : picture.lines)
        for (const CurvePoint& point : line.points) {
            scale.n_min = std::min(scale.n_min, static_cast<double>(point.n));
            scale.n_max = std::max(scale.n_max, static_cast<double>(point.n));
        }
    if (scale.n_min > scale.n_max) scale = {0.0, 1.0};

    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 14.0);
    show_text_at(cr, picture.title, curve_width / 2.0, 28.0, 0.5, 0.5);

    cairo_save(cr);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    for (std::size_t i = 0; i < picture.lines.size(); ++i)
        draw_line(cr, scale, picture.lines[i], line_colours[i % line_colours.size()]);
    for (std::size_t i = 0; i < picture.lines.size(); ++i)
        draw_simulated(cr, scale, picture.lines[i], line_colours[i % line_colours.size()]);
    if (picture.target) {
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_set_line_width(cr, 1.2);
        const double dashes[] = {6.0, 4.0};
        cairo_set_dash(cr, dashes, 2, 0.0);
        cairo_move_to(cr, left, Scale::y(*picture.target));
        cairo_line_to(cr, right, Scale::y(*picture.target));
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
    }
    cairo_restore(cr);
    draw_axes(cr, scale);

    // The legend: one entry per line, and the target.
    cairo_set_font_size(cr, 12.0);
    double y = top + 10.0;
    for (std::size_t i = 0; i < picture.lines.size(); ++i) {
        if (picture.lines[i].label.empty()) continue;
        const Colour colour = line_colours[i % line_colours.size()];
        set_colour(cr, colour, 0.18);
        cairo_rectangle(cr, right + 15.0, y - 7.0, 24.0, 14.0);
        cairo_fill(cr);
        set_colour(cr, colour);
        cairo_set_line_width(cr, 2.0);
        cairo_move_to(cr, right + 15.0, y);
        cairo_line_to(cr, right + 39.0, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        show_text_at(cr, picture.lines[i].label, right + 46.0, y, 0.0, 0.5);
        y += 20.0;
    }
    if (picture.target) {
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_set_line_width(cr, 1.2);
        const double dashes[] = {6.0, 4.0};
        cairo_set_dash(cr, dashes, 2, 0.0);
        cairo_move_to(cr, right + 15.0, y);
        cairo_line_to(cr, right + 39.0, y);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 0);
        show_text_at(cr, "target " + number_text(*picture.target), right + 46.0, y, 0.0, 0.5);
        y += 20.0;
    }
    if (!picture.simulated_label.empty()) {
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, right + 27.0, y - 7.0);
        cairo_line_to(cr, right + 27.0, y + 7.0);
        cairo_stroke(cr);
        draw_marker(cr, right + 27.0, y);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // One legend row per line of the label, the marker beside the first.
        std::size_t start = 0;
        while (start <= picture.simulated_label.size()) {
            std::size_t end = picture.simulated_label.find('\n', start);
            if (end == std::string::npos) end = picture.simulated_label.size();
            show_text_at(cr, picture.simulated_label.substr(start, end - start), right + 46.0, y,
                         0.0, 0.5);
            y += 16.0;
            start = end + 1;
        }
    }
}

// The picture's file, written by cairo through `write`, so that every write
// and the closing are checked: a full disk is an error naming the path, and
// the cut file is removed.
class PictureFile {
public:
    explicit PictureFile(std::string path) : path_(std::move(path)) {}
    ~PictureFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool open() {
        file_ = std::fopen(path_.c_str(), "wb");
        return file_ != nullptr;
    }

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto& self = *static_cast<PictureFile*>(closure);
        errno = 0;
        if (self.error_ == 0 && std::fwrite(data, 1, length, self.file_) != length)
            self.error_ = errno != 0 ? errno : EIO;
        return self.error_ == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }

    // The refusal for a picture not written; the system's reason when a
    // write failed, else cairo's.
    Refusal failed(const char* cairo_reason) {
        const std::string reason =
            error_ != 0 ? std::generic_category().message(error_) : cairo_reason;
        std::fclose(file_);
        file_ = nullptr;
        std::remove(path_.c_str());
        return Refusal{path_ + ": " + reason};
    }

    Checked<bool> close() {
        errno = 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (closed && error_ == 0) return true;
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
        std::remove(path_.c_str());
        return Refusal{path_ + ": " + std::generic_category().message(error_)};
    }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    int error_ = 0;  // the errno of the first failed write
};

}  // namespace

std::optional<PictureType> picture_type(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == "svg") return PictureType::svg;
    if (extension == "png") return PictureType::png;
    if (extension == "pdf") return PictureType::pdf;
    return std::nullopt;
}

Checked<bool> draw_power_curve(const CurvePicture& picture, const std::string& path,
                               PictureType type) {
    PictureFile file(path);
    if (!file.open()) return Refusal{path + ": " + std::generic_category().message(errno)};
    cairo_surface_t* surface = nullptr;
    switch (type) {
        case PictureType::svg:
            surface = cairo_svg_surface_create_for_stream(PictureFile::write, &file, curve_width,
                                                          curve_height);
            break;
        case PictureType::pdf:
            surface = cairo_pdf_surface_create_for_stream(PictureFile::write, &file, curve_width,
                                                          curve_height);
            break;
        case PictureType::png:
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, curve_width, curve_height);
            break;
    }
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(
        surface, cairo_surface_destroy);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return file.failed(cairo_status_to_string(cairo_surface_status(surface)));

    cairo_t* cr = cairo_create(surface);
    draw_picture(cr, picture);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    if (drawn != CAIRO_STATUS_SUCCESS) return file.failed(cairo_status_to_string(drawn));

    // The status counts only once the surface has written its last bytes.
    cairo_status_t written = CAIRO_STATUS_SUCCESS;
    if (type == PictureType::png) {
        written = cairo_surface_write_to_png_stream(surface, PictureFile::write, &file);
    } else {
        cairo_surface_finish(surface);
        written = cairo_surface_status(surface);
    }
    if (written != CAIRO_STATUS_SUCCESS) return file.failed(cairo_status_to_string(written));
    return file.close();
}

}  // namespace tarnek::planner
