// libFuzzer target for the terminal's key decoder: any bytes must decode
// without a crash or undefined behaviour, and the keys must not depend on how
// the bytes were split into reads: all at once and one byte per read (the
// terminal silent only at the end) give the same keys.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using tarnek::KeyDecoder;
using tarnek::TerminalKey;

// Takes every whole key; with `silent`, also what waits for a rest that will
// not come.
void take_keys(KeyDecoder& decoder, bool silent, std::vector<TerminalKey>& keys) {
    for (;;) {
        std::optional<TerminalKey> key = decoder.next();
        if (!key && silent && decoder.waiting()) key = decoder.next(true);
        if (!key) return;
        keys.push_back(*key);
    }
}

// Pushes `bytes` in reads of at most `read_size`, taking keys between reads
// (as the terminal thread does) and whenever the decoder's buffer is full.
std::vector<TerminalKey> decode(std::string_view bytes, std::size_t read_size, bool utf8) {
    KeyDecoder decoder("xterm-256color", utf8);
    std::vector<TerminalKey> keys;
    while (!bytes.empty()) {
        const std::size_t taken = decoder.push(bytes.substr(0, read_size));
        bytes.remove_prefix(taken);
        take_keys(decoder, taken == 0, keys);
    }
    take_keys(decoder, true, keys);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (decode(bytes, bytes.size(), utf8) != decode(bytes, 1, utf8)) {
        std::fprintf(stderr, "the keys of %zu bytes depend on how they were read\n", bytes.size());
        std::abort();
    }
    return 0;
}
