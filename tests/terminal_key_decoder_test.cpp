// What a terminal sends, decoded into whole keys: the escape sequences of the
// terminals TARNEK meets (xterm and its kin, screen and tmux, the Linux
// console, a VT100), with the modifiers in the xterm convention (CSI 1;5D is
// Ctrl+Left, CSI 1;2P Shift+F1), and every sequence that names no key of the
// key table dropped whole, so that none of its bytes is typed.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tarnek {
namespace {

using Action = TerminalKey::Action;

constexpr HeldModifiers none{};
constexpr HeldModifiers shift{true, false, false};
constexpr HeldModifiers ctrl{false, true, false};
constexpr HeldModifiers alt{false, false, true};

TerminalKey typed(std::uint8_t c, HeldModifiers m = none) {
    return {Action::key, KeyInput::character(c), m};
}
TerminalKey special(std::uint16_t code, HeldModifiers m = none) {
    return {Action::key, KeyInput::special(code), m};
}
TerminalKey action(Action a) { return {a, {}, {}}; }

}  // namespace

// Failing rows name their keys.
void PrintTo(const TerminalKey& key, std::ostream* out) {
    *out << "{action " << static_cast<int>(key.action) << " kind " << static_cast<int>(key.key.kind)
         << " code " << key.key.code << " shift " << key.modifiers.shift << " ctrl "
         << key.modifiers.ctrl << " alt " << key.modifiers.alt << "}";
}

namespace {

// Every key the bytes give, the bytes sent at once and the terminal then
// silent (a lone Esc is taken once the escape delay has passed).
std::vector<TerminalKey> decoded(const std::string& term, const std::string& bytes) {
    KeyDecoder decoder(term, true);
    decoder.push(bytes);
    std::vector<TerminalKey> keys;
    for (;;) {
        std::optional<TerminalKey> key = decoder.next();
        if (!key && decoder.waiting()) key = decoder.next(true);
        if (!key) return keys;
        keys.push_back(*key);
    }
}

struct SequenceCase {
    std::string term;
    std::string bytes;
    std::vector<TerminalKey> expected;
};

std::string shown(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) text += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    return text;
}

TEST(KeyDecoder, SequencesBecomeWholeKeysAndUnknownOnesAreDroppedWhole) {
    const std::string xterm = "xterm-256color";
    const std::vector<SequenceCase> cases = {
        // tmux sends End as CSI 4 ~ whatever TERM says inside it.
        {xterm, "60\x1b[4~\r", {typed('6'), typed('0'), special(0x4F00), typed(13)}},
        {"screen", "\x1b[4~", {special(0x4F00)}},
        {"linux", "\x1b[1~", {special(0x4700)}},
        {xterm, "\x1bOF\x1b[H", {special(0x4F00), special(0x4700)}},
        // Ctrl+Left as tmux sends it, whether terminfo lists it or not.
        {"screen", "\x1b[1;5D", {special(0x4B00, ctrl)}},
        {"vt100", "\x1b[1;5D", {special(0x4B00, ctrl)}},
        {"linux", "\x1b[1;5D", {special(0x4B00, ctrl)}},
        {xterm, "\x1b[1;2D", {special(0x4B00, shift)}},
        // Sequences of no key: a tilde key that does not exist, bracketed
        // paste's markers, a device-attributes answer, a mouse report.
        {xterm, "1\x1b[99~2", {typed('1'), typed('2')}},
        {xterm, "\x1b[200~5\x1b[201~", {typed('5')}},
        {xterm, "\x1b[?1;2c", {}},
        {xterm, "\x1b[M !!", {}},
        // What libtermkey 0.22 itself would crash on or misread: an
        // intermediate byte, an SGR mouse report, a report with a private
        // marker, a sequence broken off, a number beyond any key's, a
        // parameterless ESC [ ~ after another sequence, an OSC string,
        // sub-parameters (a sequence that begins with ':' it reads past).
        {xterm, "\x1b[.P\x1b[<0;1;1M\x1b[?1;2C", {}},
        {xterm, "\x1b[:u\x1b[::~\x1b[1:2u4", {typed('4')}},
        {xterm, "\x1b[1D\x1b[27~\x1b[27;5~?", {special(0x4B00), typed('?')}},
        {xterm, "\x1b[1;\x01", {typed(1, ctrl)}},
        {xterm, "\x1b[12345678u\x1b[1D\x1b[~", {special(0x4B00)}},
        {xterm, "\x1b]0;title\x07\x1b]2;x\x1b\\3", {typed('3')}},
        {"linux", "\x1b[[A\x1b[[E", {special(0x3B00), special(0x3F00)}},
        {xterm, "\x1bOP\x1b[21~\x1b[24~", {special(0x3B00), special(0x4400), special(0x8600)}},
        {xterm,
         "\x1b[1;2P\x1b[1;5Q\x1b[1;3S",
         {special(0x3B00, shift), special(0x3C00, ctrl), special(0x3E00, alt)}},
        {xterm,
         "\x1b[A\x1b[3~\x1b[6~\x1b[2~",
         {special(0x4800), special(0x5300), special(0x5100), special(0x5200)}},
        {xterm, "\x1b[Z", {typed(9, shift)}},
        {xterm, "\x1b", {typed(27)}},
        {xterm, "\x1bx\x1b\r", {typed('x', alt), typed(13, alt)}},
        {xterm, "\x7f\x08\t\n", {typed(8), typed(8), typed(9), typed(10, ctrl)}},
        {xterm,
         std::string("\x01\x1c\x00", 3),
         {typed(1, ctrl), typed('\\', ctrl), typed('@', ctrl)}},
        {xterm,
         "\x03\x13\x1a",
         {action(Action::end_program), action(Action::pause), action(Action::suspend)}},
        {xterm, "\xc3\xa9\xe2\x82\xac", {typed(130)}},  // e acute; the euro sign has no code
        {xterm, "\x1bOq", {typed('1')}},                // the keypad's 1 in application mode
    };
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(decoded(c.term, c.bytes), c.expected) << c.term << " " << shown(c.bytes);
    }
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsWaitsForItsRest) {
    KeyDecoder decoder("xterm-256color", true);
    decoder.push("\x1b[");
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.waiting());
    decoder.push("4~7");
    EXPECT_EQ(decoder.next(), special(0x4F00));
    EXPECT_EQ(decoder.next(), typed('7'));
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, BytesOfAnotherCharacterSetAreLatin1AndItsC1ControlsAreDropped) {
    KeyDecoder decoder("xterm", false);
    decoder.push("\xe9\x9b.P\x9b");
    EXPECT_EQ(decoder.next(), typed(130));
    EXPECT_EQ(decoder.next(), typed('.'));
    EXPECT_EQ(decoder.next(), typed('P'));
    EXPECT_EQ(decoder.next(true), std::nullopt);
}

}  // namespace
}  // namespace tarnek
