#include "console/error_dialog.h"

#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "console/run_control.h"
#include "platform/message_box.h"
#include "platform/process.h"

namespace tarnek {
namespace {

// The first command-line argument. Written once by the host (note_program_path)
// before the program thread starts, which makes it visible there; read only by
// the program thread's error dialog afterwards.
std::string& program_path() {
    static std::string* const path = new std::string;  // never destroyed: threads outlive main
    return *path;
}

struct DialogTexts {
    std::string text;
    std::string caption;
};

// The name is data and may hold any byte, '%' included, at any length, so the
// texts are joined piece by piece and nothing is ever used as a format.
DialogTexts build_dialog_texts(std::uint32_t code, std::uint32_t line) {
    DialogTexts texts;
    texts.text.append("Line: ")
        .append(std::to_string(line))
        .append(" (in main module)\n")
        .append(error_message(code))
        .append("\nContinue?");
    texts.caption.append("Unhandled Error #")
        .append(std::to_string(code))
        .append(" - ")
        .append(program_name_from_path(program_path()));
    return texts;
}

}  // namespace

void note_program_path(std::string_view first_argument) { program_path() = first_argument; }

std::string program_name_from_path(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos) return std::string(path);
    return std::string(path.substr(separator + 1));
}

void show_error_dialog() {
    RunControl& control = run_control();
    const std::uint32_t code = control.pending_error.load(std::memory_order_relaxed);

    platform::MessageBoxRequest box;
    try {
        DialogTexts texts =
            build_dialog_texts(code, control.error_line.load(std::memory_order_relaxed));
        box.text = std::move(texts.text);
        box.caption = std::move(texts.caption);
    } catch (const std::bad_alloc&) {
        // Without storage there is nothing to show; the process ends quietly.
        platform::end_process(0);
    }
    box.owner = control.owner_window.load(std::memory_order_acquire);
    box.buttons = platform::MessageButtons::yes_no;
    box.system_modal = true;

    // A box that could not be shown at all counts as Yes.
    if (platform::show_message_box(box) == platform::MessageAnswer::no) {
        control.end_requested.store(1, std::memory_order_relaxed);
        park_program_thread();
    }
    control.pending_error.store(0, std::memory_order_relaxed);
}

}  // namespace tarnek
