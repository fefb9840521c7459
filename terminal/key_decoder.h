// The bytes a terminal sends, as whole keys: libtermkey splits them into
// characters and escape sequences (the ones terminfo lists for the terminal
// and the CSI and SS3 forms every xterm-like terminal sends), and this turns
// each into what the key handlers take (TerminalKey).
//
// A sequence that libtermkey parses but that names no key of the key table
// (an unknown CSI such as ESC [ 9 9 ~, a mouse report, a terminal's answer to
// a query) is dropped whole: none of its bytes becomes a typed character.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_keys.h"

namespace tarnek {

class KeyDecoder {
public:
    // For the terminal named `term` (its terminfo entry; an unknown name gets
    // the xterm-like sequences only), whose characters are UTF-8 when `utf8`.
    KeyDecoder(const std::string& term, bool utf8);
    ~KeyDecoder();
    KeyDecoder(const KeyDecoder&) = delete;
    KeyDecoder& operator=(const KeyDecoder&) = delete;

    // Adds bytes read from the terminal; returns how many were taken (fewer
    // only while the decoder holds a full buffer of undecoded bytes: take
    // keys, then push the rest).
    std::size_t push(std::string_view bytes);

    // The next key: nothing while no whole key waits. With `force`, bytes that
    // could still begin a longer sequence (a lone Esc, a sequence cut short)
    // are taken as they stand: for when the terminal has sent nothing more
    // within the escape delay. Skips what stands for no key.
    std::optional<TerminalKey> next(bool force = false);

    // Whether bytes are held that may yet begin a longer sequence: the caller
    // waits the escape delay for the rest, then asks with `force`.
    bool waiting() const { return waiting_; }

private:
    static constexpr std::size_t max_passed = 4096;
    void feed_library();

    struct Library;
    std::unique_ptr<Library> library_;
    bool waiting_ = false;
};

}  // namespace tarnek
