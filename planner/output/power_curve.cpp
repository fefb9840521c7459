/*
 * Draws a curve picture with cairo and writes it to a file as SVG, PDF or PNG. draw_power_curve
 * opens the file, makes a surface for the type, has draw_on lay the picture out and draw it, ends
 * the surface and closes the file. The bytes reach the file through PictureFile::write, an SVG's
 * by way of its description, and the first write error is kept there. A refusal after the opening
 * removes the file. check_curve_fits runs the same layout on a throwaway surface, so a picture
 * that does not fit can be refused before a file is touched.
 */
#include "planner/output/power_curve.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "planner/output/curve_drawing.h"
#include "planner/output/curve_layout.h"
#include "planner/output/curve_text.h"
#include "planner/output/subscript_text.h"
#include "planner/output/svg_description.h"

namespace tarnek::planner {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Cairo's SVG and PDF surfaces are sized in points, so a width of 6 inches becomes 432.
constexpr double points_per_inch = 72.0;

// The picture's words for the SVG's description: its axes and its legend.
std::string description_of(const CurvePicture& picture) {
    std::string text = "x: " + plain_text(picture.x_label) + "; y: " + plain_text(picture.y_label);
    text += "; legend:";
    bool first = true;
    for (const LegendRow& row : legend_rows(picture)) {
        // A continued row is the rest of the row before it and joins with a space; a new row is
        // set off by "; ". Rows "A", "B" (continued) and "C" give "legend: A B; C".
        text += row.continued ? " " : first ? " " : "; ";
        first = false;
        text += plain_text(row.text);
    }
    return text;
}

// The picture's file, written by cairo through `write`, so that every write
// and the closing are checked: a full disk is an error naming the path, and
// the cut file is removed.
class PictureFile {
public:
    // open() must have succeeded before failed() or close() is called, and just one of the two may
    // run, once: both hand file_ to fclose and then null it, so that neither the destructor nor a
    // late write uses a closed stream.
    explicit PictureFile(std::string path) : path_(std::move(path)) {}
    ~PictureFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool open() {
        // Mode "wb" empties a file that already stands at the path, even if the picture is refused
        // later.
        file_ = std::fopen(path_.c_str(), "wb");
        return file_ != nullptr;
    }

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto& self = *static_cast<PictureFile*>(closure);
        // After failed() has closed the file, destroying the unfinished surface can still send
        // bytes here; they are turned away.
        if (self.file_ == nullptr) return CAIRO_STATUS_WRITE_ERROR;  // a surface ended after it
        errno = 0;
        // After one failure nothing more is written, so error_ keeps the first reason. errno is
        // cleared beforehand so that an old value is not taken for this write's, and EIO stands in
        // when the library sets none.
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
        // Removed only after the closing, since some systems do not delete an open file.
        std::remove(path_.c_str());
        return Refusal{path_ + ": " + reason};
    }

    Checked<bool> close() {
        errno = 0;
        // fclose writes out what stdio still buffers, so a full disk may show only here, after
        // each fwrite has reported success.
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

// Lays the picture out on the surface at `scale` device units a point and
// draws it: the layout's refusal, else the reason cairo gives, else nothing.
std::optional<std::string> draw_on(cairo_surface_t* surface, const CurvePicture& picture,
                                   double scale) {
    const Context cr(cairo_create(surface), cairo_destroy);
    cairo_scale(cr.get(), scale, scale);
    select_curve_font(cr.get());
    const Checked<CurveLayout> layout = lay_out_curve(cr.get(), picture);
    if (!layout.ok()) return layout.message();
    draw_curve_picture(cr.get(), picture, layout.value());
    // One check after all the drawing is enough: a cairo context keeps its first error and ignores
    // the calls that follow.
    const cairo_status_t drawn = cairo_status(cr.get());
    if (drawn != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(drawn);
    return std::nullopt;
}

}  // namespace

std::optional<PictureType> picture_type(const std::string& path) {
    // The last dot counts: "a.b.SVG" gives "svg". A dot in a folder's name, as in "out.d/curve",
    // leaves "d/curve", which matches no type.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    // Lower case for ASCII letters only, independent of the locale.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == "svg") return PictureType::svg;
    if (extension == "png") return PictureType::png;
    if (extension == "pdf") return PictureType::pdf;
    return std::nullopt;
}

Checked<bool> check_curve_fits(const CurvePicture& picture) {
    // One pixel is enough, because this function asks for the layout and does not draw the
    // picture.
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
    // Drawing is in points for each type; only a PNG scales them to pixels. At 300 dpi the scale
    // is 300 / 72, about 4.17, and 432 points become 1800 pixels.
    const double scale = type == PictureType::png ? picture.size.dpi / points_per_inch : 1.0;
    PictureFile file(path);
    if (!file.open()) return Refusal{path + ": " + std::generic_category().message(errno)};
    // An SVG's bytes pass through its description on their way to the file.
    SvgDescription description(picture.title.empty() ? "Power curve" : plain_text(picture.title),
                               description_of(picture), PictureFile::write, &file);
    cairo_surface_t* surface = nullptr;
    switch (type) {
        case PictureType::svg:
            surface = cairo_svg_surface_create_for_stream(SvgDescription::write, &description,
                                                          width, height);
            break;
        case PictureType::pdf:
            surface = cairo_pdf_surface_create_for_stream(PictureFile::write, &file, width, height);
            break;
        case PictureType::png:
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                 static_cast<int>(std::lround(width * scale)),
                                                 static_cast<int>(std::lround(height * scale)));
            break;
    }
    // Declared after `file` and `description`, so it is destroyed before them and the surface's
    // last writes still find both. Cairo returns a surface in an error state rather than null,
    // which is why the status is asked next.
    const Surface owned(surface, cairo_surface_destroy);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return file.failed(cairo_status_to_string(cairo_surface_status(surface)));
    if (type == PictureType::pdf) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                       plain_text(picture.title).c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tarnek-plan");
    }
    // The text behind c_str() lives in `failure`, which lasts until failed() has copied it into
    // its refusal.
    if (const std::optional<std::string> failure = draw_on(surface, picture, scale))
        return file.failed(failure->c_str());

    // The status counts only once the surface has written its last bytes.
    cairo_status_t written = CAIRO_STATUS_SUCCESS;
    if (type == PictureType::png) {
        // A PNG is drawn in memory, and its bytes reach the file only in this call.
        written = cairo_surface_write_to_png_stream(surface, PictureFile::write, &file);
    } else {
        // Finishing makes the surface write the end of its document. The description is finished
        // after that, since the surface's last bytes must pass through it first.
        cairo_surface_finish(surface);
        written = cairo_surface_status(surface);
        if (written == CAIRO_STATUS_SUCCESS && type == PictureType::svg)
            written = description.finish();
    }
    // When a write failed, failed() names the system's reason in place of cairo's general one.
    if (written != CAIRO_STATUS_SUCCESS) return file.failed(cairo_status_to_string(written));
    return file.close();
}

}  // namespace tarnek::planner
