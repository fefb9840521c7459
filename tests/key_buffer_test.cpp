#include "console/key_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "console/run_control.h"
#include "tests/support/page_text.h"

namespace tarnek {
namespace {

class KeyBufferTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_console(); }
    void TearDown() override { testing::reset_console(); }
};

TEST_F(KeyBufferTest, KeepsFifteenAndGivesOneOrTwoByteTexts) {
    for (std::uint8_t i = 1; i <= 15; ++i) {
        EXPECT_TRUE(push_key(KeySlot{i, 0x10})) << int{i};
    }
    EXPECT_FALSE(push_key(KeySlot{16, 0x10}));
    for (std::uint8_t i = 1; i <= 15; ++i) {
        EXPECT_EQ(take_key(), (KeyText{1, {i, 0}})) << int{i};
    }
    EXPECT_TRUE(take_key().empty());

    push_key(KeySlot{0, 0x4B});
    push_key(KeySlot{0, 0});
    EXPECT_EQ(take_key(), (KeyText{2, {0, 0x4B}}));
    EXPECT_EQ(take_key(), (KeyText{1, {0, 0}}));
}

TEST_F(KeyBufferTest, TakesNothingWhileAnErrorIsPending) {
    push_key(KeySlot{'5', 0x06});
    raise_error(5);
    EXPECT_TRUE(take_key().empty());
    reset_run_control();
    EXPECT_EQ(take_key(), (KeyText{1, {'5', 0}}));
}

// A real producer and consumer: every key arrives once and in order, and a key
// is dropped only when the ring really was full. Keys carry a running number
// in two bytes; the producer records which numbers it had to drop.
TEST_F(KeyBufferTest, ProducerAndConsumerThreadsKeepOrder) {
    constexpr int key_count = 200'000;
    std::vector<bool> dropped(key_count, false);
    std::atomic<bool> producer_done{false};
    std::atomic<int> taken{0};  // counted by the consumer after each take
    int early_drops = 0;        // drops with fewer than 15 keys known to wait

    std::thread producer([&] {
        int pushed = 0;
        for (int n = 0; n < key_count; ++n) {
            const int taken_before = taken.load(std::memory_order_acquire);
            const KeySlot slot{static_cast<std::uint8_t>(1 + n % 255),
                               static_cast<std::uint8_t>(n / 255 % 256)};
            if (push_key(slot)) {
                ++pushed;
            } else {
                dropped[static_cast<std::size_t>(n)] = true;
                early_drops += pushed - taken_before < 15 ? 1 : 0;
            }
        }
        producer_done.store(true, std::memory_order_release);
    });

    std::vector<int> received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::thread consumer([&] {
        // Keeps reading until the producer is done and the ring is empty.
        while (std::chrono::steady_clock::now() < deadline) {
            const bool done = producer_done.load(std::memory_order_acquire);
            const KeyText key = take_key();
            if (key.empty()) {
                if (done) {
                    return;
                }
                std::this_thread::yield();
                continue;
            }
            // One-byte texts only: every char_code is 1-255.
            received.push_back(key.bytes[0]);
            taken.fetch_add(1, std::memory_order_release);
        }
    });
    producer.join();
    consumer.join();

    std::vector<int> expected;
    int drops = 0;
    for (int n = 0; n < key_count; ++n) {
        if (dropped[static_cast<std::size_t>(n)]) {
            ++drops;
        } else {
            expected.push_back(1 + n % 255);
        }
    }
    EXPECT_EQ(early_drops, 0);
    ASSERT_EQ(received.size(), expected.size()) << drops << " dropped";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(received[i], expected[i]) << "key " << i;
    }
}

}  // namespace
}  // namespace tarnek
