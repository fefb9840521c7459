#include "planner/output/power_curve.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "planner/output/curve_drawing.h"
#include "planner/output/curve_layout.h"
#include "planner/output/curve_text.h"
#include "planner/output/svg_description.h"

namespace tarnek::planner {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

constexpr double points_per_inch = 72.0;

// The picture's words for the SVG's description: its axes and its legend.
std::string description_of(const CurvePicture& picture) {
    std::string text = "x: " + plain_text(picture.x_label) + "; y: " + plain_text(picture.y_label);
    text += "; legend:";
    bool first = true;
    for (const LegendRow& row : legend_rows(picture)) {
        text += row.continued ? " " : first ? " " : "; ";
        first = false;
        text += plain_text(row.text);
    }
    return text;
}

// cairo's bytes into an open file; its first failed write is kept.
struct FileSink {
    std::FILE* file = nullptr;
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto& self = *static_cast<FileSink*>(closure);
        return std::fwrite(data, 1, length, self.file) == length ? CAIRO_STATUS_SUCCESS
                                                                 : CAIRO_STATUS_WRITE_ERROR;
    }
};

Checked<bool> draw_on(cairo_surface_t* surface, const CurvePicture& picture, double scale,
                      const std::string& path) {
    const Context cr(cairo_create(surface), cairo_destroy);
    cairo_scale(cr.get(), scale, scale);
    select_curve_font(cr.get());
    const Checked<CurveLayout> layout = lay_out_curve(cr.get(), picture);
    if (!layout.ok()) return layout.refusal();
    draw_curve_picture(cr.get(), picture, layout.value());
    const cairo_status_t drawn = cairo_status(cr.get());
    if (drawn != CAIRO_STATUS_SUCCESS) return Refusal{path + ": " + cairo_status_to_string(drawn)};
    return true;
}

Checked<bool> write_svg(const CurvePicture& picture, const std::string& path, double width,
                        double height) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"),
                                                                  std::fclose);
    if (!file) return Refusal{path + ": " + cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR)};
    FileSink sink{file.get()};
    SvgDescription description(picture.title.empty() ? "Power curve" : plain_text(picture.title),
                               description_of(picture), FileSink::write, &sink);
    const Surface surface(
        cairo_svg_surface_create_for_stream(SvgDescription::write, &description, width, height),
        cairo_surface_destroy);
    const Checked<bool> drawn = draw_on(surface.get(), picture, 1.0, path);
    if (!drawn.ok()) return drawn;
    cairo_surface_finish(surface.get());
    cairo_status_t written = cairo_surface_status(surface.get());
    if (written == CAIRO_STATUS_SUCCESS) written = description.finish();
    if (written != CAIRO_STATUS_SUCCESS)
        return Refusal{path + ": " + cairo_status_to_string(written)};
    return true;
}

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

Checked<bool> check_curve_fits(const CurvePicture& picture) {
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1),
                          cairo_surface_destroy);
    const Context cr(cairo_create(surface.get()), cairo_destroy);
    select_curve_font(cr.get());
    const Checked<CurveLayout> layout = lay_out_curve(cr.get(), picture);
    if (!layout.ok()) return layout.refusal();
    return true;
}

Checked<bool> draw_power_curve(const CurvePicture& picture, const std::string& path,
                               PictureType type) {
    const double width = picture.size.width * points_per_inch;
    const double height = picture.size.height * points_per_inch;
    if (type == PictureType::svg) return write_svg(picture, path, width, height);

    const double scale = type == PictureType::png ? picture.size.dpi / points_per_inch : 1.0;
    const Surface surface(
        type == PictureType::pdf
            ? cairo_pdf_surface_create(path.c_str(), width, height)
            : cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                         static_cast<int>(std::lround(width * scale)),
                                         static_cast<int>(std::lround(height * scale))),
        cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return Refusal{path + ": " + cairo_status_to_string(cairo_surface_status(surface.get()))};
    if (type == PictureType::pdf) {
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                       plain_text(picture.title).c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "tarnek-plan");
    }
    const Checked<bool> drawn = draw_on(surface.get(), picture, scale, path);
    if (!drawn.ok()) return drawn;

    // The status counts only once the surface has written its last bytes.
    cairo_status_t written = CAIRO_STATUS_SUCCESS;
    if (type == PictureType::png) {
        written = cairo_surface_write_to_png(surface.get(), path.c_str());
    } else {
        cairo_surface_finish(surface.get());
        written = cairo_surface_status(surface.get());
    }
    if (written != CAIRO_STATUS_SUCCESS)
        return Refusal{path + ": " + cairo_status_to_string(written)};
    return true;
}

}  // namespace tarnek::planner
