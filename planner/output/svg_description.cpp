/*
 * Sits between cairo's writer and the next write function. It holds back the first bytes until the
 * opening svg tag is complete, sends the tag, the prepared title and description, and the rest,
 * and from then on passes bytes straight through. finish must follow cairo's last write, since a
 * stream without that tag is still held whole.
 */
#include "planner/output/svg_description.h"

namespace tarnek::planner {

std::string xml_text(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

SvgDescription::SvgDescription(std::string_view title, std::string_view description,
                               cairo_write_func_t next, void* next_closure)
    : elements_("\n<title>" + xml_text(title) + "</title>\n<desc>" + xml_text(description) +
                "</desc>"),
      next_(next),
      next_closure_(next_closure) {}

cairo_status_t SvgDescription::pass(std::string_view bytes) {
    // Nothing after the tag, or nothing held, makes no call to the next function.
    if (bytes.empty()) return CAIRO_STATUS_SUCCESS;
    return next_(next_closure_, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned int>(bytes.size()));
}

cairo_status_t SvgDescription::write(void* closure, const unsigned char* data,
                                     unsigned int length) {
    auto& self = *static_cast<SvgDescription*>(closure);
    const std::string_view bytes(reinterpret_cast<const char*>(data), length);
    if (self.added_) return self.pass(bytes);
    // The tag may be split between two calls, so the search runs over everything held so far.
    self.head_ += bytes;
    const std::size_t tag = self.head_.find("<svg");
    const std::size_t end = tag == std::string::npos ? tag : self.head_.find('>', tag);
    if (end == std::string::npos) return CAIRO_STATUS_SUCCESS;
    // Set before the writes, so that after a failed one neither a later write nor finish sends the
    // head again.
    self.added_ = true;
    const std::string head = std::move(self.head_);
    const cairo_status_t status = self.pass(std::string_view(head).substr(0, end + 1));
    if (status != CAIRO_STATUS_SUCCESS) return status;
    const cairo_status_t added = self.pass(self.elements_);
    if (added != CAIRO_STATUS_SUCCESS) return added;
    return self.pass(std::string_view(head).substr(end + 1));
}

cairo_status_t SvgDescription::finish() {
    if (added_) return CAIRO_STATUS_SUCCESS;
    added_ = true;
    return pass(head_);
}

}  // namespace tarnek::planner
