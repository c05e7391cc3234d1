// The GIF recorder: frames and delays read back with giflib, on its own and in headless
// runs where the recording must show what `snap` shows at the same virtual times.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gif_decode.h"
#include "host/gif/gif.h"
#include "host/headless/headless.h"
#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "support/test_machine.h"

using pc::Nanos;
using pc::nsPerMs;
using pc::nsPerSecond;
using testsupport::decodeGif;
using testsupport::DecodedGif;

namespace {

pc::vga::Frame filled(int width, int height, uint32_t colour) {
    pc::vga::Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), colour);
    return f;
}

// The frame as a GIF screen of the given size shows it: at the top left, black beyond.
std::vector<uint32_t> onScreen(const pc::vga::Frame& f, int width, int height) {
    std::vector<uint32_t> screen(size_t(width) * size_t(height), 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) screen[size_t(y) * size_t(width) + size_t(x)] = f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
    return screen;
}

class Recorder : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (std::filesystem::path(folder.path()) / name).string(); }
    testsupport::TempFolder folder;
    front::GifRecorder recorder;
    std::string error;
};

TEST_F(Recorder, SeventyFramesASecondKeepEveryFrameAndTheTotalLength) {
    ASSERT_TRUE(recorder.start(path("moving.gif"), 0, error)) << error;
    std::vector<pc::vga::Frame> offered;
    std::vector<Nanos> times;
    const Nanos frameNs = nsPerSecond / 70;
    pc::vga::Frame f = filled(64, 40, 0x000020);
    for (int i = 0; i < 70; ++i) {
        f.pixels[size_t(i % 40) * 64 + size_t(i)] = 0xFFFF55;  // a dot moving down and right
        recorder.offer(f, Nanos(i) * frameNs);
        offered.push_back(f);
        times.push_back(Nanos(i) * frameNs);
    }
    ASSERT_TRUE(recorder.stop(nsPerSecond, error)) << error;

    DecodedGif gif = decodeGif(path("moving.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 64);
    EXPECT_EQ(gif.height, 40);
    EXPECT_TRUE(gif.loops);
    ASSERT_EQ(gif.pictures.size(), 70u);
    EXPECT_EQ(gif.totalHundredths(), 100);
    int64_t startHundredths = 0;
    for (size_t i = 0; i < offered.size(); ++i) {
        const auto& p = gif.pictures[i];
        EXPECT_EQ(p.pixels, offered[i].pixels) << i;
        // Each frame starts within half a hundredth of its virtual time: the remainder is carried.
        EXPECT_LE(std::abs(startHundredths * int64_t(10 * nsPerMs) - int64_t(times[i])), int64_t(5 * nsPerMs)) << i;
        EXPECT_TRUE(p.delayHundredths == 1 || p.delayHundredths == 2) << i;
        startHundredths += p.delayHundredths;
        // After the first, an image covers only the pixel that changed.
        if (i > 0) {
            EXPECT_EQ(p.width * p.height, 1) << i;
        }
    }
}

TEST_F(Recorder, AnUnchangedScreenIsOneFrameLastingTheWholeRecording) {
    ASSERT_TRUE(recorder.start(path("still.gif"), 5 * nsPerSecond, error)) << error;
    pc::vga::Frame f = filled(320, 200, 0x5555FF);
    for (int i = 0; i <= 300; ++i) recorder.offer(f, 5 * nsPerSecond + Nanos(i) * 10 * nsPerMs);
    ASSERT_TRUE(recorder.stop(8 * nsPerSecond + 3 * nsPerMs, error)) << error;
    DecodedGif gif = decodeGif(path("still.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.pictures.size(), 1u);
    EXPECT_EQ(gif.pictures[0].delayHundredths, 300);
    EXPECT_EQ(gif.pictures[0].pixels, f.pixels);
    EXPECT_EQ(recorder.imagesWritten(), 1u);
}

TEST_F(Recorder, EdgeCasesKeepTheFileValid) {
    struct Case {
        const char* name;
        std::vector<std::pair<pc::vga::Frame, Nanos>> offers;
        Nanos stopNs;
        std::vector<int> delays;  // expected pictures' delays
    };
    pc::vga::Frame a = filled(8, 4, 0xAA0000), b = filled(8, 4, 0x00AA00), c = filled(8, 4, 0x0000AA);
    const Case cases[] = {
        // Frames replaced within the same hundredth would show for no time: the last one stays.
        {"same hundredth", {{a, 0}, {b, 2 * nsPerMs}, {c, 4 * nsPerMs}}, 100 * nsPerMs, {10}},
        // A frame that goes back to what is shown still carries its own delay.
        {"back and forth", {{a, 0}, {b, 20 * nsPerMs}, {c, 21 * nsPerMs}, {a, 22 * nsPerMs}}, 50 * nsPerMs, {2, 3}},
        // Longer than a GIF delay holds: one-pixel images carry the rest.
        {"long wait", {{a, 0}, {b, 700 * nsPerSecond}}, 701 * nsPerSecond, {65535, 4465, 100}},
        // Nothing offered: one black pixel.
        {"nothing", {}, 50 * nsPerMs, {5}},
        // Stopped at once.
        {"no time", {{a, 0}}, 0, {0}},
    };
    for (const Case& k : cases) {
        front::GifRecorder r;
        std::string file = path(std::string(k.name) + ".gif");
        ASSERT_TRUE(r.start(file, 0, error)) << k.name << ": " << error;
        for (const auto& [frame, at] : k.offers) r.offer(frame, at);
        ASSERT_TRUE(r.stop(k.stopNs, error)) << k.name << ": " << error;
        DecodedGif gif = decodeGif(file);
        ASSERT_TRUE(gif.ok) << k.name << ": " << gif.error;
        std::vector<int> delays;
        for (const auto& p : gif.pictures) delays.push_back(p.delayHundredths);
        EXPECT_EQ(delays, k.delays) << k.name;
        if (!k.offers.empty()) {
            EXPECT_EQ(gif.pictures.back().pixels, k.offers.back().first.pixels) << k.name;
        }
    }
}

TEST_F(Recorder, ASizeChangeGrowsTheScreenAndBlacksOutWhatTheFrameDoesNotCover) {
    pc::vga::Frame wide = filled(8, 4, 0x112233), tall = filled(4, 6, 0x445566), small = filled(2, 2, 0x778899);
    ASSERT_TRUE(recorder.start(path("sizes.gif"), 0, error)) << error;
    recorder.offer(wide, 0);
    recorder.offer(tall, 100 * nsPerMs);
    recorder.offer(small, 200 * nsPerMs);
    ASSERT_TRUE(recorder.stop(300 * nsPerMs, error)) << error;
    DecodedGif gif = decodeGif(path("sizes.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 8);
    EXPECT_EQ(gif.height, 6);
    ASSERT_EQ(gif.pictures.size(), 3u);
    EXPECT_EQ(gif.pictures[0].pixels, onScreen(wide, 8, 6));
    EXPECT_EQ(gif.pictures[1].pixels, onScreen(tall, 8, 6));
    EXPECT_EQ(gif.pictures[2].pixels, onScreen(small, 8, 6));
}

TEST_F(Recorder, EveryColourOfAFullPaletteIsKeptAndMoreNeverFail) {
    pc::vga::Frame f = filled(320, 200, 0);
    for (size_t i = 0; i < f.pixels.size(); ++i) {
        uint32_t n = uint32_t(i % 256);
        f.pixels[i] = (n * 0x010305u) & 0xFFFFFF;  // 256 different colours
    }
    // 40 colours more in the top row and a white one at the bottom: the image covers all 297.
    pc::vga::Frame many = f;
    for (size_t i = 0; i < 40; ++i) many.pixels[i] = 0x800000 + uint32_t(i) * 0x10;
    many.pixels.back() = 0xFFFFFF;
    ASSERT_TRUE(recorder.start(path("colours.gif"), 0, error)) << error;
    recorder.offer(f, 0);
    recorder.offer(many, 100 * nsPerMs);
    ASSERT_TRUE(recorder.stop(200 * nsPerMs, error)) << error;
    DecodedGif gif = decodeGif(path("colours.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.pictures.size(), 2u);
    EXPECT_EQ(gif.pictures[0].pixels, f.pixels);
    EXPECT_EQ(gif.pictures[0].colours, 256);
    EXPECT_EQ(gif.pictures[1].colours, 256);
    // The colours that did not fit took the nearest; they are the only pixels that differ.
    std::set<uint32_t> approximated;
    for (size_t i = 0; i < many.pixels.size(); ++i)
        if (gif.pictures[1].pixels[i] != many.pixels[i]) approximated.insert(many.pixels[i]);
    EXPECT_LE(approximated.size(), 41u);
}

TEST_F(Recorder, FilesThatCannotBeWrittenAreReported) {
    EXPECT_FALSE(recorder.start(path("no/such/folder/x.gif"), 0, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(recorder.recording());
    folder.write("taken.gif", "x");
    EXPECT_FALSE(recorder.start(path("taken.gif"), 0, error, false));
    ASSERT_TRUE(recorder.start(path("taken.gif"), 0, error, true)) << error;
    EXPECT_FALSE(recorder.start(path("other.gif"), 0, error));  // one recording at a time
    EXPECT_TRUE(recorder.stop(0, error)) << error;
    EXPECT_FALSE(recorder.stop(0, error));
}

TEST_F(Recorder, RecordingNamesAreNumberedWithoutOverwriting) {
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::path(front::nextRecordingPath(folder.path())).filename(), "VVREC00.GIF");
    folder.write("VVREC00.GIF", "x");
    EXPECT_EQ(fs::path(front::nextRecordingPath(folder.path())).filename(), "VVREC01.GIF");
    for (int n = 0; n < 100; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "VVREC%02d.GIF", n);
        folder.write(name, "x");
    }
    EXPECT_EQ(front::nextRecordingPath(folder.path()), "");
}

// Headless recordings of a program that changes its screen every tenth of a second.
Nanos programStart = 0;

void putCells(int column, int row, const char* text, uint8_t attribute) {
    for (int i = 0; text[i]; ++i) {
        uint16_t offset = uint16_t((row * 80 + column + i) * 2);
        pc::pokeb(0xB800, offset, uint8_t(text[i]));
        pc::pokeb(0xB800, uint16_t(offset + 1), attribute);
    }
}

// Text cells at 0-500 ms, mode 13h at 600 ms, pixel bars at 900-1200 ms; then it waits.
int changesEveryTenth(int, char**) {
    programStart = pc::now();
    testsupport::int10(0x0100, 0, 0x2000);  // no cursor: only the program changes the screen
    for (int i = 0; i < 6; ++i) {
        pc::idleUntil(programStart + Nanos(i) * 100 * nsPerMs);
        putCells(i * 7, i * 3, "RECORD", uint8_t(0x1E + i * 0x10));
    }
    pc::idleUntil(programStart + 600 * nsPerMs);
    testsupport::int10(0x0013);
    for (int i = 0; i < 4; ++i) {
        pc::idleUntil(programStart + Nanos(9 + i) * 100 * nsPerMs);
        for (int y = 20 * i; y < 20 * i + 30; ++y)
            for (int x = 0; x < 200; ++x) pc::pokeb(0xA000, uint16_t(y * 320 + x + 30 * i), uint8_t(32 + 40 * i + x % 7));
    }
    for (;;) pc::idle();
}

// Draws once in mode 13h and waits.
int drawsOnce(int, char**) {
    testsupport::int10(0x0013);
    for (int x = 0; x < 320; ++x) pc::pokeb(0xA000, uint16_t(100 * 320 + x), uint8_t(x));
    for (;;) pc::idle();
}

// Repaints the whole text screen in a new background colour 3 ms after each vertical
// retrace, so that between a repaint and the next retrace the screen is half a frame
// ahead of what the display showed; notes each retrace's time and first pixel.
std::vector<Nanos> retraceTimes;  // from the program's start
std::vector<uint32_t> retracePixels;
int repaintsMidFrame(int, char**) {
    const Nanos start = pc::now();
    for (int colour = 1;; colour = colour % 7 + 1) {
        const uint64_t frames = pc::vga::frameCount();
        while (pc::vga::frameCount() == frames) pc::idleUntil(pc::vga::nextStatusChangeNs());
        retraceTimes.push_back(pc::now() - start);
        retracePixels.push_back(pc::vga::captureFrame().pixels[0]);
        pc::idleUntil(pc::now() + 3 * nsPerMs);
        for (uint16_t cell = 0; cell < 80 * 25; ++cell) pc::pokew(0xB800, uint16_t(cell * 2), uint16_t(colour << 12 | 0x20));
    }
}

bool readPng(const std::string& path, pc::vga::Frame& frame) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    frame.width = int(image.width);
    frame.height = int(image.height);
    frame.pixels.clear();
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        frame.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    png_image_free(&image);
    return ok;
}

class HeadlessRecording : public ::testing::Test {
protected:
    void SetUp() override {
        options.programName = "rec";
        options.boot.dos.drives = {{'C', folder.path()}};
        options.outputDir = folder.path();
    }
    std::string path(const std::string& name) const { return (std::filesystem::path(folder.path()) / name).string(); }
    testsupport::TempFolder folder;
    front::HeadlessOptions options;
};

TEST_F(HeadlessRecording, TheGifShowsWhatSnapShowsAtTheSameVirtualTimes) {
    // record at 30 ms, snaps 70 ms into each tenth (after the change and a retrace), stop at 1350 ms.
    const Nanos recordMs = 30, stopMs = 1350;
    std::vector<Nanos> snapMs = {70, 170, 270, 370, 470, 570, 870, 970, 1070, 1170, 1270};
    std::string script = "wait 30ms\nrecord rec.gif\n";
    Nanos cursor = recordMs;
    for (size_t i = 0; i < snapMs.size(); ++i) {
        script += "wait " + std::to_string(snapMs[i] - cursor) + "ms\nsnap s" + std::to_string(i) + ".png\n";
        cursor = snapMs[i];
    }
    script += "wait " + std::to_string(stopMs - cursor) + "ms\nstop\nwait 200ms\n";
    options.script = script;
    front::HeadlessResult result = front::runHeadless(changesEveryTenth, options);
    ASSERT_TRUE(result.ok) << result.error;

    DecodedGif gif = decodeGif(path("rec.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 720);  // the text mode's frame; mode 13h's is smaller
    EXPECT_EQ(gif.height, 400);
    EXPECT_LE(std::abs(gif.totalHundredths() * 10 - int(stopMs - recordMs)), 10);
    EXPECT_GE(gif.pictures.size(), 11u);  // the first screen, six texts, the mode set, four bars
    for (size_t i = 0; i < snapMs.size(); ++i) {
        pc::vga::Frame snap;
        ASSERT_TRUE(readPng(path("s" + std::to_string(i) + ".png"), snap)) << i;
        const auto* shown = gif.at(int64_t(snapMs[i] - recordMs) / 10);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->pixels, onScreen(snap, gif.width, gif.height)) << "snap " << i << " at " << snapMs[i] << " ms";
    }
    // Pictures differ from one to the next: only changes are kept.
    for (size_t i = 1; i < gif.pictures.size(); ++i) EXPECT_NE(gif.pictures[i].pixels, gif.pictures[i - 1].pixels) << i;
}

TEST_F(HeadlessRecording, RecordPathRecordsTheWholeRunAndAStillScreenIsOneFrame) {
    options.recordPath = "whole.gif";
    options.script = "wait 100ms\nrecord still.gif\nwait 2s\nstop\nwait 500ms\n";
    front::HeadlessResult result = front::runHeadless(drawsOnce, options);
    ASSERT_TRUE(result.ok) << result.error;

    DecodedGif still = decodeGif(path("still.gif"));
    ASSERT_TRUE(still.ok) << still.error;
    ASSERT_EQ(still.pictures.size(), 1u);
    EXPECT_EQ(still.pictures[0].delayHundredths, 200);
    EXPECT_EQ(still.pictures[0].pixels[100 * 320 + 1], 0x0000AAu);  // colour 1 of the default palette

    DecodedGif whole = decodeGif(path("whole.gif"));
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_EQ(whole.totalHundredths(), 260);
    EXPECT_EQ(whole.pictures.back().pixels, still.pictures[0].pixels);
}

TEST_F(HeadlessRecording, RecordingDoesNotChangeTheRun) {
    options.script = "wait 1400ms\n";
    ASSERT_TRUE(front::runHeadless(changesEveryTenth, options).ok);
    Nanos plainEnd = pc::now() - programStart;
    pc::vga::Frame plainFrame = pc::vga::captureFrame();
    options.recordPath = "run.gif";
    ASSERT_TRUE(front::runHeadless(changesEveryTenth, options).ok);
    EXPECT_EQ(pc::now() - programStart, plainEnd);
    EXPECT_EQ(pc::vga::captureFrame().pixels, plainFrame.pixels);
}

TEST_F(HeadlessRecording, ARecordingThatCannotBeWrittenIsAnErrorWithItsLine) {
    options.script = "wait 10ms\nrecord no/such/folder/x.gif\nwait 100ms\nstop\n";
    front::HeadlessResult result = front::runHeadless(drawsOnce, options);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind("line 2: cannot write", 0), 0u) << result.error;
}

TEST_F(HeadlessRecording, SnapTakesTheFrameOfTheLastRetraceNeverAHalfUpdatedOne) {
    // Snaps every 2.5 ms from 100 ms: some fall between a repaint and the next retrace.
    std::string script = "wait 100ms\n";
    const int snaps = 12;
    for (int i = 0; i < snaps; ++i) script += "snap s" + std::to_string(i) + ".png\nwait 2500us\n";
    options.script = script;
    retraceTimes.clear();
    retracePixels.clear();
    front::HeadlessResult result = front::runHeadless(repaintsMidFrame, options);
    ASSERT_TRUE(result.ok) << result.error;
    int afterRepaint = 0;
    for (int i = 0; i < snaps; ++i) {
        const Nanos at = 100 * nsPerMs + Nanos(i) * 2500 * nsPerMs / 1000;
        size_t last = 0;
        while (last + 1 < retraceTimes.size() && retraceTimes[last + 1] <= at) ++last;
        ASSERT_LE(retraceTimes[last], at);
        // Snaps within 0.1 ms of a retrace or a repaint are left out: the program's start
        // and the script's may differ by that much.
        const Nanos sinceRetrace = at - retraceTimes[last], margin = nsPerMs / 10;
        const bool nearNext = last + 1 < retraceTimes.size() && retraceTimes[last + 1] - at < margin;
        const bool nearRepaint = std::llabs(int64_t(sinceRetrace) - int64_t(3 * nsPerMs)) < int64_t(margin);
        if (sinceRetrace < margin || nearRepaint || nearNext) continue;
        if (sinceRetrace > 3 * nsPerMs) ++afterRepaint;
        pc::vga::Frame snap;
        ASSERT_TRUE(readPng(path("s" + std::to_string(i) + ".png"), snap)) << i;
        EXPECT_EQ(snap.pixels[0], retracePixels[last]) << "snap " << i;
    }
    EXPECT_GE(afterRepaint, 3) << "some snaps fall where the screen is ahead of the display";
}

}  // namespace
