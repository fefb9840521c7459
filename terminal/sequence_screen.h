// What the key decoder lets through to libtermkey: only whole, well-formed
// pieces, each a key or a part of none. A character (in UTF-8 a valid
// sequence of bytes), a control sequence (ESC [, parameter bytes, a final
// byte), an SS3 key (ESC O and one byte), or Esc before one of these (Alt).
//
// libtermkey 0.22 must not see the rest: it reads past the end of a table on
// a control sequence with intermediate bytes (ESC [ . P crashes it) or whose
// parameters begin with a sub-parameter's ':' (ESC [ : u crashes it), looks
// past a broken-off sequence for a final byte, keeps only the start of an SGR
// mouse report (ESC [ <), answers ESC [ ? 1 ; 2 C with a key of uninitialised
// fields, reads ESC [ ~, ESC [ u and an ESC [ 27 ~ short of its three numbers
// with the numbers of the sequence before, overflows on long numbers, and
// takes an 8-bit C1 byte (0x9B) that starts a key as a CSI. So these are
// dropped whole: sequences with intermediate bytes, sub-parameters (':', which
// no key here uses) or a private marker (< = > ?: a terminal's reports), broken
// ones, numbers of more than six digits, control strings (DCS, OSC, ... up to
// their terminator), invalid UTF-8 and C1 bytes. None stands for a key.
#pragma once

#include <cstdint>
#include <string>

namespace tarnek {

class SequenceScreen {
public:
    explicit SequenceScreen(bool utf8) : utf8_(utf8) {}

    // Appends to `out` what may go on to libtermkey after `byte`.
    void take(char byte, std::string& out);

    // Passes on what is held (the terminal sent nothing more): a lone Esc,
    // or Esc and [ (Alt+[); the start of anything else is dropped.
    void flush(std::string& out);

    bool holding() const { return state_ != State::ground; }

private:
    enum class State : std::uint8_t {
        ground,
        after_escape,
        sequence,
        single_shift,
        control_string,
        string_escape,
        character,
    };
    static constexpr unsigned char escape_byte = 0x1B;
    static constexpr unsigned char bell_byte = 0x07;
    // No key's sequence is longer; a longer one is dropped.
    static constexpr std::size_t longest_kept = 32;
    static constexpr int longest_number = 6;  // digits of a parameter

    void hold(char byte, State state);
    void take_after_escape(char byte, std::string& out);
    // The first byte of a character above 0x7F; what is held goes with it.
    void start_character(char byte, std::string& out);
    void reset();

    bool utf8_;
    State state_ = State::ground;
    std::string held_;
    bool drop_ = false;
    int digits_ = 0;  // of the parameter being read
    // The character being collected.
    int continuation_left_ = 0;
    std::uint32_t value_ = 0;
    std::uint32_t smallest_ = 0;
};

}  // namespace tarnek
