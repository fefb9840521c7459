#include "terminal/sequence_screen.h"

#include <algorithm>
#include <string_view>

namespace tarnek {

namespace {

// ESC [ 27 ; modifiers ; code ~ is xterm's form of a key with modifiers;
// libtermkey reads its three numbers even where fewer came, and takes the
// missing ones from the sequence before.
bool incomplete_other_key(std::string_view held) {
    held.remove_prefix(2);  // ESC [
    if (held != "27" && !held.starts_with("27;")) return false;
    return std::count(held.begin(), held.end(), ';') != 2;
}

}  // namespace

void SequenceScreen::take(char byte, std::string& out) {
    const auto code = static_cast<unsigned char>(byte);
    switch (state_) {
        case State::ground:
            if (code == escape_byte) {
                hold(byte, State::after_escape);
            } else if (code < 0x80) {
                out += byte;
            } else {
                start_character(byte, out);
            }
            return;
        case State::after_escape:
            take_after_escape(byte, out);
            return;
        case State::sequence:
            if (code >= 0x20 && code <= 0x3F) {
                // An intermediate byte, a sub-parameter's ':' or a
                // private marker (< = > ?).
                if (code <= 0x2F || byte == ':' || code >= 0x3C) drop_ = true;
                // A number libtermkey's int would overflow on.
                digits_ = byte >= '0' && byte <= '9' ? digits_ + 1 : 0;
                if (digits_ > longest_number) drop_ = true;
                if (held_.size() < longest_kept) held_ += byte;
                return;
            }
            if (byte == '[') {
                // The Linux console's F1-F5: ESC [ [ and one letter;
                // a [ anywhere else libtermkey joins to what follows.
                if (held_ == "\x1b[") {
                    held_ += byte;
                    state_ = State::single_shift;
                } else {
                    reset();
                }
                return;
            }
            if (code >= 0x40 && code <= 0x7E) {
                // Without parameters only these finals name a key;
                // libtermkey reads the others (ESC [ ~, ESC [ u) with
                // the numbers of the sequence before.
                if (held_ == "\x1b[" &&
                    std::string_view("ABCDEFHMPQRSZ").find(byte) == std::string_view::npos) {
                    drop_ = true;
                }
                if (byte == '~' && incomplete_other_key(held_)) drop_ = true;
                if (!drop_ && held_.size() < longest_kept) out += held_ + byte;
                reset();
                return;
            }
            reset();  // broken off: dropped, and the byte taken on its own
            take(byte, out);
            return;
        case State::single_shift:
            if (code >= 0x40 && code <= 0x7E) out += held_ + byte;
            reset();
            if (code < 0x40 || code > 0x7E) take(byte, out);
            return;
        case State::control_string:
            // Ends with BEL or ST (ESC \); an Esc before anything else
            // ends it too and starts what follows.
            if (code == bell_byte) {
                reset();
            } else if (code == escape_byte) {
                hold(byte, State::string_escape);
            }
            return;
        case State::string_escape:
            reset();
            if (byte != '\\') take(byte, out);
            return;
        case State::character:
            if (code < 0x80 || code > 0xBF) {
                reset();  // cut short: dropped
                take(byte, out);
                return;
            }
            held_ += byte;
            value_ = (value_ << 6) | (code & 0x3Fu);
            if (--continuation_left_ > 0) return;
            if (value_ >= smallest_ && value_ <= 0x10FFFF && (value_ < 0xD800 || value_ > 0xDFFF))
                out += held_;
            reset();
            return;
    }
}

void SequenceScreen::flush(std::string& out) {
    if (state_ == State::after_escape || (state_ == State::sequence && held_ == "\x1b[")) {
        out += held_;
    }
    reset();
}

void SequenceScreen::take_after_escape(char byte, std::string& out) {
    const auto code = static_cast<unsigned char>(byte);
    switch (byte) {
        case '[':
            held_ += byte;
            state_ = State::sequence;
            return;
        case 'O':
            held_ += byte;
            state_ = State::single_shift;
            return;
        case 'P':  // DCS
        case ']':  // OSC
        case 'X':  // SOS
        case '^':  // PM
        case '_':  // APC
            held_.clear();
            state_ = State::control_string;
            return;
        default:
            break;
    }
    // Esc Esc within the escape delay is one Esc: libtermkey would join
    // the first to whatever follows the second.
    if (code == escape_byte) return;
    if (code < 0x80) {
        out += held_ + byte;
        reset();
        return;
    }
    start_character(byte, out);  // Alt with a character: the Esc stays held
}

void SequenceScreen::start_character(char byte, std::string& out) {
    const auto code = static_cast<unsigned char>(byte);
    if (!utf8_) {
        if (code >= 0xA0) out += held_ + byte;  // 0x80-0x9F: C1 controls
        reset();
        return;
    }
    int continuations = 0;
    if (code >= 0xC2 && code <= 0xDF) {
        continuations = 1;
        smallest_ = 0x80;
    } else if (code >= 0xE0 && code <= 0xEF) {
        continuations = 2;
        smallest_ = 0x800;
    } else if (code >= 0xF0 && code <= 0xF4) {
        continuations = 3;
        smallest_ = 0x10000;
    } else {
        reset();  // not the start of a character: dropped
        return;
    }
    held_ += byte;
    value_ = code & (0x3Fu >> continuations);
    continuation_left_ = continuations;
    state_ = State::character;
}

void SequenceScreen::hold(char byte, State state) {
    held_.assign(1, byte);
    state_ = state;
}

void SequenceScreen::reset() {
    held_.clear();
    drop_ = false;
    digits_ = 0;
    state_ = State::ground;
}

}  // namespace tarnek
