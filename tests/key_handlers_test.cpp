/*
 * Feeds key presses and releases straight into the key handlers and checks three outcomes: the
 * slot stored in the ring, the pause and end flags in the run control, and which keys count as
 * held. The ring, the flags and the held keys are shared by the whole process, so each test starts
 * and ends with a reset. Most tests go through `press`, which sends complete down and up pairs,
 * and then read the ring raw or through `take_key`. The last test runs two typing threads against
 * one consumer to show that no key is lost or reordered.
 */
#include "host/core/key_handlers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/key_buffer.h"
#include "console/run_control.h"
#include "tests/support/page_text.h"

namespace tarnek {
namespace {

// Ctrl is the right-hand key here, so the Ctrl cases also show that this one counts as Ctrl.
constexpr KeyInput shift = KeyInput::control(ControlKey::left_shift);
constexpr KeyInput ctrl = KeyInput::control(ControlKey::right_ctrl);
constexpr KeyInput alt = KeyInput::control(ControlKey::left_alt);

// `ch` is a character as a window delivers it, with Ctrl already folded in: Ctrl+H comes as 8.
// `key` is the key's own character, 'h' even with Ctrl held, and the handlers do the folding.
KeyInput ch(char c) { return KeyInput::character(static_cast<std::uint8_t>(c)); }
KeyInput key(char c) { return KeyInput::key_character(static_cast<std::uint8_t>(c)); }

class KeyHandlersTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        // The full-screen test relies on no step being set when it begins, so a step installed by
        // a test must not outlive it.
        set_full_screen_step(nullptr);
        reset();
    }
    static void reset() {
        testing::reset_console();
        // A key left held would act as a modifier in the next test or table row.
        reset_held_keys();
    }
    // Presses the key with the modifiers held, then lets them all go.
    static void press(std::vector<KeyInput> modifiers, KeyInput key) {
        // Modifiers go down first, because the key is translated by what is held when it arrives.
        for (KeyInput m : modifiers) {
            on_key_down(m);
        }
        on_key_down(key);
        on_key_up(key);
        for (KeyInput m : modifiers) {
            on_key_up(m);
        }
    }
    static int waiting() { return waiting_keys(); }
};

struct StoreCase {
    std::string name;
    std::vector<KeyInput> modifiers;
    KeyInput key;
    std::optional<KeySlot> stored;  // nullopt: nothing is stored
};

TEST_F(KeyHandlersTest, TranslatesKeysIntoSlots) {
    const auto none = std::nullopt;
    // Character 8 shows why the modifier matters: through `ch` it is Backspace, scan code 0x0E,
    // without Ctrl, but H, 0x23, with it, since Ctrl+Backspace arrives as 127 instead. Through
    // `key` nothing is folded beforehand, so Ctrl with 8 is Backspace and gives 127. Where several
    // modifiers are held, Alt is taken before Ctrl and Ctrl before Shift.
    const std::vector<StoreCase> cases = {
        {"Backspace", {}, ch(8), KeySlot{8, 0x0E}},
        {"Shift+Backspace", {shift}, ch(8), KeySlot{8, 0x0E}},
        {"Alt+Backspace", {alt}, ch(8), KeySlot{0, 0x0E}},
        {"Ctrl+Backspace arrives as 127: Delete", {ctrl}, ch(127), KeySlot{0, 0x93}},
        {"127 alone is Delete", {}, ch(127), KeySlot{0, 0x53}},
        {"Tab", {}, ch(9), KeySlot{9, 0x0F}},
        {"Shift+Tab", {shift}, ch(9), KeySlot{0, 0x0F}},
        {"Alt+Tab", {alt}, ch(9), none},
        {"Enter", {}, ch(13), KeySlot{13, 0x1C}},
        {"Ctrl+Enter arrives as 10", {ctrl}, ch(10), KeySlot{10, 0x1C}},
        {"Esc with Ctrl", {ctrl}, ch(27), KeySlot{27, 0x01}},
        {"Alt+Esc", {alt}, ch(27), none},
        {"Ctrl+Space", {ctrl}, ch(' '), KeySlot{32, 0x39}},
        {"Alt+Space", {alt}, ch(' '), none},
        {"0", {}, ch('0'), KeySlot{'0', 0x0B}},
        {"Alt+0", {alt}, ch('0'), KeySlot{0, 0x81}},
        {"Ctrl+1", {ctrl}, ch('1'), none},
        {"Alt+1", {alt}, ch('1'), KeySlot{0, 0x78}},
        {"Ctrl+2", {ctrl}, ch('2'), KeySlot{0, 0x03}},
        {"Ctrl+6", {ctrl}, ch('6'), KeySlot{30, 0x07}},
        {"Shift+9", {shift}, ch('9'), KeySlot{'9', 0x0A}},
        {"Alt+9", {alt}, ch('9'), KeySlot{0, 0x80}},
        {". with Shift", {shift}, ch('.'), KeySlot{'.', 0x34}},
        {"Alt+.", {alt}, ch('.'), KeySlot{0, 0x34}},
        {"Ctrl+.", {ctrl}, ch('.'), none},
        {"+", {shift}, ch('+'), KeySlot{'+', 0x0D}},
        {"Alt++", {alt}, ch('+'), KeySlot{0, 0x83}},
        {"-", {}, ch('-'), KeySlot{'-', 0x0C}},
        {"Ctrl+-", {ctrl}, ch('-'), KeySlot{31, 0x0C}},
        {"Alt+-", {alt}, ch('-'), KeySlot{0, 0x82}},
        {"E", {shift}, ch('E'), KeySlot{'E', 0x12}},
        {"e", {}, ch('e'), KeySlot{'e', 0x12}},
        {"Ctrl+D arrives as 4", {ctrl}, ch(4), KeySlot{4, 0x20}},
        {"Ctrl+H arrives as 8", {ctrl}, ch(8), KeySlot{8, 0x23}},
        {"Ctrl+Shift+H", {ctrl, shift}, ch(8), KeySlot{8, 0x23}},
        {"Alt+d", {alt}, ch('d'), KeySlot{0, 0x20}},
        {"Alt wins over Ctrl", {ctrl, alt}, ch('d'), KeySlot{0, 0x20}},
        {"Ctrl wins over Shift", {shift, ctrl}, ch('-'), KeySlot{31, 0x0C}},
        {"Left", {}, KeyInput::special(special_key::left), KeySlot{0, 0x4B}},
        {"Ctrl+Left", {ctrl}, KeyInput::special(special_key::left), KeySlot{0, 0x73}},
        {"F1", {}, KeyInput::special(special_key::f1), KeySlot{0, 0x3B}},
        {"Shift+F10", {shift}, KeyInput::special(special_key::f10), KeySlot{0, 0x5D}},
        {"Alt+F12", {alt}, KeyInput::special(special_key::f12), KeySlot{0, 0x8C}},
        {"Ctrl+Delete", {ctrl}, KeyInput::special(special_key::del), KeySlot{0, 0x93}},
        {"a character the table does not list", {}, KeyInput::character(0xE9), KeySlot{0xE9, 0}},
        {"Shift alone", {}, shift, none},
        {"Ctrl alone", {}, ctrl, none},
        {"Alt alone", {}, alt, none},
        // A key's own character, as X11 reads it: Ctrl does not fold it.
        {"key Ctrl+Backspace", {ctrl}, key(8), KeySlot{127, 0x0E}},
        {"key Ctrl+h", {ctrl}, key('h'), KeySlot{8, 0x23}},
        {"key Ctrl+Tab", {ctrl}, key(9), KeySlot{0, 0x94}},
        {"key Ctrl+i", {ctrl}, key('i'), KeySlot{9, 0x17}},
        {"key Ctrl+Enter", {ctrl}, key(13), KeySlot{10, 0x1C}},
        {"key Ctrl+m", {ctrl}, key('m'), KeySlot{13, 0x32}},
        {"key Shift+Tab", {shift}, key(9), KeySlot{0, 0x0F}},
        {"key Ctrl+2", {ctrl}, key('2'), KeySlot{0, 0x03}},
        {"key Ctrl+Space", {ctrl}, key(' '), KeySlot{32, 0x39}},
        {"key Ctrl+Shift+A", {ctrl, shift}, key('A'), KeySlot{1, 0x1E}},
        {"key Alt+Backspace", {alt}, key(8), KeySlot{0, 0x0E}},
        {"Caps Lock", {}, KeyInput::control(ControlKey::caps_lock), none},
        {"Num Lock", {}, KeyInput::control(ControlKey::num_lock), none},
        {"Scroll Lock", {}, KeyInput::control(ControlKey::scroll_lock), none},
    };
    for (const StoreCase& c : cases) {
        // Besides dropping the previous row's key, this puts the next one at index 0, where the
        // check below reads it.
        reset();
        press(c.modifiers, c.key);
        if (c.stored) {
            // Fatal on failure, because with nothing stored, slot 0 would not hold this row's key.
            ASSERT_EQ(waiting(), 1) << c.name;
            // The slot is read directly, since `take_key` gives only the character for a plain key
            // and would hide a wrong scan code.
            const KeySlot slot = key_buffer().slots[0];
            EXPECT_EQ(slot, *c.stored)
                << c.name << ": got " << int{slot.char_code} << "," << int{slot.scan_code};
        } else {
            EXPECT_EQ(waiting(), 0) << c.name;
        }
        // Num Lock and Scroll Lock are among the rows without Ctrl, so this also shows that they
        // neither pause nor end the program on their own.
        EXPECT_EQ(run_control().end_requested.load(), 0) << c.name;
        EXPECT_EQ(run_control().pause_flags.load(), 0) << c.name;
    }
}

TEST_F(KeyHandlersTest, TakeKeyGivesExtendedKeysAsTwoBytes) {
    press({}, KeyInput::special(special_key::left));
    // Stored as 8 with scan code 0x23; the character is not zero, so one byte comes out. Shift+Tab
    // below is stored with character 0 and gives two bytes, 0 and the scan code.
    press({ctrl}, ch(8));
    press({ctrl}, ch(10));
    press({shift}, ch(9));
    EXPECT_EQ(take_key(), (KeyText{2, {0, 0x4B}}));
    EXPECT_EQ(take_key(), (KeyText{1, {8, 0}}));
    EXPECT_EQ(take_key(), (KeyText{1, {10, 0}}));
    EXPECT_EQ(take_key(), (KeyText{2, {0, 0x0F}}));
    EXPECT_TRUE(take_key().empty());
}

TEST_F(KeyHandlersTest, SixteenKeysKeepFifteen) {
    for (int i = 0; i < 16; ++i) {
        press({}, ch(static_cast<char>('a' + i)));
    }
    std::string taken;
    for (KeyText key = take_key(); !key.empty(); key = take_key()) {
        taken.push_back(static_cast<char>(key.bytes[0]));
    }
    // The sixteenth key, 'p', is the one missing: a full ring refuses the new key and keeps the
    // older ones.
    EXPECT_EQ(taken, "abcdefghijklmno");
}

TEST_F(KeyHandlersTest, TakeKeyGivesNothingWhileAnErrorIsPending) {
    press({}, ch('7'));
    raise_error(5);
    EXPECT_TRUE(take_key().empty());
    // The key is held back, not discarded, and can be taken once the error is cleared.
    EXPECT_EQ(waiting(), 1);
}

TEST_F(KeyHandlersTest, PauseHoldsUntilTheNextKeyWhichIsConsumed) {
    for (const auto& [name, modifiers, key] :
         {std::tuple{"Pause", std::vector<KeyInput>{}, KeyInput::control(ControlKey::pause)},
          std::tuple{"Ctrl+Num Lock", std::vector<KeyInput>{ctrl},
                     KeyInput::control(ControlKey::num_lock)}}) {
        reset();
        // This also sends the releases, of Ctrl too in the second round, so the check below shows
        // that letting keys go does not end the pause.
        press(modifiers, key);
        EXPECT_EQ(run_control().pause_flags.load(), paused_bit) << name;
        EXPECT_TRUE(check_is_requested(run_control())) << name;
        press({}, ch('x'));
        EXPECT_EQ(run_control().pause_flags.load(), 0) << name;
        EXPECT_EQ(waiting(), 0) << name;
        // Only the key that ended the pause is swallowed; the one after it is stored as usual.
        press({}, ch('y'));
        EXPECT_EQ(take_key(), (KeyText{1, {'y', 0}})) << name;
    }
}

TEST_F(KeyHandlersTest, EndKeysRequestTheEndAndStoreNothing) {
    for (const auto& [name, modifiers, key] :
         {std::tuple{"Alt+F4", std::vector<KeyInput>{alt}, KeyInput::special(0x3E00)},
          std::tuple{"Ctrl+Break", std::vector<KeyInput>{ctrl},
                     KeyInput::control(ControlKey::break_key)},
          std::tuple{"Ctrl+Scroll Lock", std::vector<KeyInput>{ctrl},
                     KeyInput::control(ControlKey::scroll_lock)}}) {
        reset();
        press(modifiers, key);
        EXPECT_EQ(run_control().end_requested.load(), 1) << name;
        // The key that asks for the end must not also turn up as input.
        EXPECT_EQ(waiting(), 0) << name;
    }
}

TEST_F(KeyHandlersTest, AltEnterStepsTheFullScreenModeAndStoresNothing) {
    // Static, so the lambda can count without a capture. It is initialised just once, hence the
    // separate assignment for a repeated run in the same process.
    static int steps = 0;
    steps = 0;
    press({alt}, ch(13));  // no step set yet: nothing happens
    set_full_screen_step([] { ++steps; });
    press({alt}, ch(13));
    // Exactly one step for a down and an up: the release must not step again.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(waiting(), 0);
}

// The lock refresh notes a toggle that a press made; that is no second press.
TEST_F(KeyHandlersTest, NotingALockStateNeitherPausesNorEndsAPause) {
    // With Ctrl down, a Num Lock press would pause, so a note mistaken for a press would show up
    // here.
    on_key_down(ctrl);
    note_lock_state(ControlKey::num_lock, true);
    EXPECT_EQ(run_control().pause_flags.load(), 0);
    on_key_down(KeyInput::control(ControlKey::num_lock));
    on_key_up(KeyInput::control(ControlKey::num_lock));
    on_key_up(ctrl);
    ASSERT_EQ(run_control().pause_flags.load(), paused_bit);
    // Now the opposite risk: during a pause any note taken for a press would end it.
    note_lock_state(ControlKey::num_lock, true);
    note_lock_state(ControlKey::caps_lock, true);
    EXPECT_EQ(run_control().pause_flags.load(), paused_bit);
    EXPECT_EQ(waiting(), 0);
}

TEST_F(KeyHandlersTest, HeldKeysFollowPressesReleasesAndScrollLock) {
    on_key_down(shift);
    // This key is not let go in the test; the reset in `TearDown` clears it.
    on_key_down(ch('q'));
    EXPECT_TRUE(key_is_held(shift));
    EXPECT_TRUE(key_is_held(ch('q')));
    on_key_up(shift);
    EXPECT_FALSE(key_is_held(shift));
    EXPECT_TRUE(key_is_held(ch('q')));

    const KeyInput scroll_lock = KeyInput::control(ControlKey::scroll_lock);
    // For a lock key, held means switched on, so the noted state alone decides the answer.
    note_lock_state(ControlKey::scroll_lock, true);
    EXPECT_TRUE(key_is_held(scroll_lock));
    note_lock_state(ControlKey::scroll_lock, false);
    EXPECT_FALSE(key_is_held(scroll_lock));
    EXPECT_EQ(run_control().end_requested.load(), 0);
}

// The window thread and the supervisor's lock-key refresh both call the
// handlers; the lock makes them one producer for the ring. Each thread's keys
// must arrive, in its own order.
TEST_F(KeyHandlersTest, TwoCallingThreadsShareTheRingSafely) {
    constexpr int presses = 20'000;
    std::atomic<int> running{2};
    auto typist = [&](char first) {
        for (int n = 0; n < presses; ++n) {
            // Both threads may see 9 waiting and each add one, so the ring reaches at most 11 of
            // its 15 places.
            while (waiting() >= 10) {  // two typists never fill the ring
                std::this_thread::yield();
            }
            // No modifiers, because held keys are shared: an Alt from one thread would change the
            // other thread's letter.
            press({}, ch(static_cast<char>(first + n % 10)));
        }
        running.fetch_sub(1, std::memory_order_release);
    };
    std::string lower;
    std::string upper;
    std::thread consumer([&] {
        for (;;) {
            // Read before the take, not after it. If both typists had finished by then, an empty
            // take proves the ring is drained; read afterwards, a key pushed in between could be
            // left behind.
            const bool done = running.load(std::memory_order_acquire) == 0;
            const KeyText key = take_key();
            if (key.empty()) {
                if (done) {
                    return;
                }
                std::this_thread::yield();
                continue;
            }
            // The typists send 'a' to 'j' and 'A' to 'J', and capitals have the lower codes, so
            // one comparison tells whose key it is.
            const char c = static_cast<char>(key.bytes[0]);
            (c >= 'a' ? lower : upper).push_back(c);
        }
    });
    std::thread window(typist, 'a');
    std::thread supervisor(typist, 'A');
    window.join();
    supervisor.join();
    // The strings belong to the consumer thread until this join, after which they can be read
    // here.
    consumer.join();
    for (const auto& [keys, first] : {std::pair{&lower, 'a'}, std::pair{&upper, 'A'}}) {
        ASSERT_EQ(keys->size(), std::size_t{presses}) << first;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            // Each thread repeats its ten letters, so index 12 of the lower-case keys must be 'c'.
            // A lost or swapped key breaks the pattern, while the interleaving of the two threads
            // is left open.
            ASSERT_EQ((*keys)[i], static_cast<char>(first + static_cast<int>(i % 10)))
                << first << " key " << i;
        }
    }
}

}  // namespace
}  // namespace tarnek
