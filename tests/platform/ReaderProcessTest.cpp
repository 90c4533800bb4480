// The reader process runner: what each way a reader can end gives, and the framing checks of
// its output. The reader here is the tests' own (TestReader.cpp) with the real start.

#include "platform/ReaderProcess.h"
#include "platform/FrameStream.h"
#include "platform/RecordFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using platform::FrameStream;
using platform::ReaderLimits;
using platform::ReaderProcess;
using Outcome = platform::ReaderProcess::Outcome;
namespace frames = platform::frames;

namespace {

struct TestReader : ::testing::Test {
    void SetUp() override {
        qputenv("QUILB_READ_INDEX", QByteArray(QUILB_BINARY_DIR "/tests/quilb-test-reader"));
        ReaderProcess::clearStop();
    }
    void TearDown() override { ReaderProcess::clearStop(); }
};

ReaderLimits smallLimits() {
    ReaderLimits limits;
    limits.dataBytes = 64 * 1024 * 1024;
    limits.cpuSeconds = 1;
    limits.wallSeconds = 2;
    limits.outputBytes = 1024 * 1024;
    return limits;
}

// Takes 'R' frames (u32 number, bytes text) and checks they come in order.
struct Collected {
    std::uint32_t next = 0;
    FrameStream::Handler handler() {
        return [this](char tag, std::string_view payload) {
            frames::Cursor c(payload);
            const std::uint32_t n = c.u32();
            c.bytes();
            if (tag != 'R' || !c.done() || n != next)
                return false;
            ++next;
            return true;
        };
    }
};

std::string frame(char tag, const std::string& payload) {
    std::string out;
    frames::appendFrame(out, tag, payload);
    return out;
}

std::string record(std::uint32_t n) {
    frames::Payload p;
    p.u32(n);
    p.bytes("r");
    return frame('R', p.data());
}

std::string end(std::uint64_t count) {
    frames::Payload p;
    p.u64(count);
    return frame(frames::EndTag, p.data());
}

} // namespace

TEST_F(TestReader, EachWayOfEndingGivesItsOutcome) {
    struct Case {
        const char* mode;
        const char* argument;
        Outcome outcome;
        std::uint32_t records; // records taken when it finished
    };
    const Case cases[] = {
        {"records", "0", Outcome::Finished, 0},
        {"records", "20000", Outcome::Finished, 20000}, // more than one pipe's and one block's worth
        {"crash", "", Outcome::Damaged, 0},
        {"sleep", "30", Outcome::Damaged, 0}, // the wall-clock limit
        {"spin", "", Outcome::Damaged, 0},    // the CPU limit
        {"eat", "", Outcome::Damaged, 0},     // the memory limit
        {"cut", "", Outcome::Damaged, 0},
        {"fail", "", Outcome::Damaged, 0},
        {"no-such-mode", "", Outcome::Damaged, 0},
    };
    for (const Case& c : cases) {
        Collected got;
        const auto started = std::chrono::steady_clock::now();
        const ReaderProcess::Result r = ReaderProcess::run(c.mode, {c.argument}, smallLimits(), got.handler());
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(int(r.outcome), int(c.outcome)) << c.mode << ": " << r.reason.toStdString();
        EXPECT_EQ(r.finished(), r.reason.isEmpty()) << c.mode;
        if (r.finished()) {
            EXPECT_EQ(got.next, c.records) << c.mode;
        }
        EXPECT_LT(took, std::chrono::seconds(5)) << c.mode;
    }
}

TEST_F(TestReader, TooMuchOutputIsDamage) {
    ReaderLimits limits = smallLimits();
    limits.outputBytes = 1000;
    Collected got;
    const ReaderProcess::Result r = ReaderProcess::run("records", {"1000"}, limits, got.handler());
    EXPECT_EQ(int(r.outcome), int(Outcome::Damaged));
}

TEST_F(TestReader, AStopRequestEndsAHangingReaderAtOnce) {
    ReaderLimits limits = smallLimits();
    limits.wallSeconds = 60;
    Collected got;
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ReaderProcess::requestStop();
    });
    const auto started = std::chrono::steady_clock::now();
    const ReaderProcess::Result r = ReaderProcess::run("sleep", {"60"}, limits, got.handler());
    const auto took = std::chrono::steady_clock::now() - started;
    stopper.join();
    EXPECT_EQ(int(r.outcome), int(Outcome::Stopped));
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    // Once stopped, no reader starts.
    EXPECT_EQ(int(ReaderProcess::run("records", {"1"}, limits, got.handler()).outcome), int(Outcome::Stopped));
}

TEST_F(TestReader, TheCallersCheckIsAskedWhileTheReaderRunsAndItsNoStopsIt) {
    // A quiet reader: the check is still asked a few times a second, and its "no" kills the
    // reader within a poll interval. A talkative one: asked between two blocks, so a "no" once
    // the first records are in leaves the rest unread. Neither is damage; neither stops the
    // program's later runs.
    ReaderLimits limits = smallLimits();
    limits.wallSeconds = 60;
    limits.outputBytes = 16 * 1024 * 1024;
    struct Case {
        const char* mode;
        const char* argument;
        bool stopOnRecords; // say no once records came, else 300 ms after the start
    };
    for (const Case& c : {Case{"sleep", "60", false}, Case{"records", "200000", true}}) {
        Collected got;
        int asked = 0;
        const auto started = std::chrono::steady_clock::now();
        const auto since = [&started] { return std::chrono::steady_clock::now() - started; };
        std::chrono::steady_clock::duration saidNo{};
        const ReaderProcess::Result r =
            ReaderProcess::run(c.mode, {c.argument}, limits, got.handler(), [&] {
                ++asked;
                const bool stop = c.stopOnRecords ? got.next > 0 : since() > std::chrono::milliseconds(300);
                if (stop && saidNo == std::chrono::steady_clock::duration{})
                    saidNo = since();
                return !stop;
            });
        const auto took = since();
        EXPECT_EQ(int(r.outcome), int(Outcome::Stopped)) << c.mode << ": " << r.reason.toStdString();
        EXPECT_TRUE(r.reason.isEmpty()) << c.mode;
        EXPECT_LT(took - saidNo, std::chrono::milliseconds(200)) << c.mode;
        if (c.stopOnRecords) {
            EXPECT_GT(got.next, 0u);
            EXPECT_LT(got.next, 200000u);
        } else {
            EXPECT_GE(asked, 3) << "asked only " << asked << " times in 300 ms";
            EXPECT_LT(took, std::chrono::milliseconds(1000));
        }
    }
    EXPECT_FALSE(ReaderProcess::stopRequested());
    Collected got;
    EXPECT_TRUE(ReaderProcess::run("records", {"3"}, smallLimits(), got.handler()).finished());
}

TEST_F(TestReader, NoReaderIsDamageNotACrash) {
    qputenv("QUILB_READ_INDEX", "/nonexistent/quilb-read-index");
    Collected got;
    EXPECT_EQ(int(ReaderProcess::run("records", {"1"}, smallLimits(), got.handler()).outcome), int(Outcome::Damaged));
}

TEST(FrameStream, ChecksTheFraming) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    const std::string two = record(0) + record(1);
    std::string tooLong = "R";
    tooLong += std::string("\xff\xff\xff\x7f", 4);
    const Case cases[] = {
        {"empty output", "", false},
        {"only the end", end(0), true},
        {"two records", two + end(2), true},
        {"wrong count", two + end(3), false},
        {"no end", two, false},
        {"cut inside a frame", two + end(2).substr(0, 7), false},
        {"bytes after the end", two + end(2) + "x", false},
        {"a frame after the end", two + end(2) + record(2), false},
        {"a payload past the limit", tooLong, false},
        {"a record out of order", record(1) + end(1), false},
        {"an end frame too short", two + frame(frames::EndTag, "\2"), false},
    };
    for (const Case& c : cases) {
        // Whole, and a byte at a time: the split must not matter.
        for (const bool byBytes : {false, true}) {
            Collected got;
            FrameStream stream(got.handler(), 1 << 20);
            bool fed = true;
            if (byBytes) {
                for (char b : c.bytes)
                    fed = stream.feed(std::string_view(&b, 1)) && fed;
            } else {
                fed = stream.feed(c.bytes);
            }
            EXPECT_EQ(fed && stream.finish(), c.ok) << c.name << (byBytes ? " (by bytes)" : "");
        }
    }
}
