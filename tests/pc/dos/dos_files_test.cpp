// File handles: the DOS limit, bad handles, reads into host and emulated memory, seeks,
// access modes, the cost of a call and the poll point in every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/core/machine.h"
#include "pc/core/memory.h"
#include "pc/dos/dos.h"
#include "support/test_machine.h"

using namespace pc;

namespace {

class DosFiles : public testsupport::MachineTest {
protected:
    void SetUp() override {
        folder.write("SHORT.TXT", "0123456789");
        folder.write("EMPTY", "");
        // SUB is a folder, so the open tests can check that opening it as a file is refused.
        folder.makeFolder("SUB");
        MachineTest::SetUp();
    }

    uint16_t openShort() {
        uint16_t handle = 0;
        // Mode 0 opens for reading only.
        EXPECT_EQ(dos::open("SHORT.TXT", 0, handle), dos::ok);
        return handle;
    }

    std::string readAll(uint16_t handle, uint16_t count = 64) {
        std::vector<char> buffer(count);
        uint16_t got = 0;
        EXPECT_EQ(dos::read(handle, buffer.data(), count, got), dos::ok);
        // Only the bytes actually read are kept, so a read at the end of the file yields a shorter
        // string.
        return std::string(buffer.data(), got);
    }
};

TEST_F(DosFiles, FifteenFilesOpenAtOnceAndAClosedHandleIsReused) {
    std::vector<uint16_t> handles;
    // Handles 0 to 4 are the standard devices, so the 15 file handles run from 5 to 19.
    for (int i = 0; i < 15; ++i) handles.push_back(openShort());
    EXPECT_EQ(handles.front(), 5);
    EXPECT_EQ(handles.back(), 19);
    uint16_t handle = 0;
    EXPECT_EQ(dos::open("SHORT.TXT", 0, handle), dos::tooManyOpenFiles);
    // Handle 11 is the only free slot, so the next open must get it back.
    ASSERT_EQ(dos::close(handles[6]), dos::ok);
    EXPECT_EQ(openShort(), handles[6]);
    // Each handle has its own position.
    EXPECT_EQ(readAll(handles[0], 3), "012");
    EXPECT_EQ(readAll(handles[1], 2), "01");
    EXPECT_EQ(readAll(handles[0], 3), "345");
}

TEST_F(DosFiles, ResetClosesEveryFile) {
    for (int i = 0; i < 15; ++i) openShort();
    // Booting again drops all 15 open files, so numbering restarts at 5.
    bootWith(defaultConfig());
    EXPECT_EQ(openShort(), 5);
}

struct BadHandle {
    const char* what;
    uint16_t handle;
};

class DosBadHandle : public DosFiles, public ::testing::WithParamInterface<BadHandle> {};

TEST_P(DosBadHandle, GivesInvalidHandle) {
    uint16_t handle = GetParam().handle;
    // Handle 0 is a standard device and can never be invalid, so the parameter uses it as a marker
    // for the closed-handle case.
    if (handle == 0) {  // a handle that was open and is closed now
        handle = openShort();
        ASSERT_EQ(dos::close(handle), dos::ok);
    }
    char buffer[4];
    // got starts at 99 so the test can see that a refused read sets it to 0.
    uint16_t got = 99;
    uint32_t position = 99;
    EXPECT_EQ(dos::read(handle, buffer, sizeof buffer, got), dos::invalidHandle);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(dos::readFar(handle, {0x2000, 0}, 4, got), dos::invalidHandle);
    EXPECT_EQ(dos::seek(handle, dos::seekStart, 0, position), dos::invalidHandle);
    EXPECT_EQ(dos::close(handle), dos::invalidHandle);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosBadHandle,
                         ::testing::Values(BadHandle{"closed", 0}, BadHandle{"never opened", 7},
                                           BadHandle{"beyond the table", 20}, BadHandle{"far beyond", 0xFFFF}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(DosFiles, StandardDevicesAreNotFiles) {
    for (uint16_t h = 0; h < 5; ++h) {
        char buffer[4];
        uint16_t got = 99;
        uint32_t position = 99;
        // The devices read as empty with no error, and seeking to their end gives 0.
        EXPECT_EQ(dos::read(h, buffer, sizeof buffer, got), dos::ok);
        EXPECT_EQ(got, 0);
        EXPECT_EQ(dos::seek(h, dos::seekEnd, 0, position), dos::ok);
        EXPECT_EQ(position, 0u);
        EXPECT_EQ(dos::close(h), dos::ok);
    }
    EXPECT_EQ(openShort(), 5);  // closing them frees nothing for files
}

struct SeekCase {
    const char* what;
    uint8_t origin;
    int32_t offset;
    uint16_t error;
    // Only checked on success. On error, thenRead shows the position stayed at 4.
    uint32_t position;    // after the seek (unchanged on error)
    const char* thenRead;
};

class DosSeek : public DosFiles, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(DosSeek, MovesLikeDos) {
    const SeekCase& c = GetParam();
    uint16_t handle = openShort();
    // This read puts the position at 4, the base for the seekCurrent cases and for the reads after
    // a failed seek.
    ASSERT_EQ(readAll(handle, 4), "0123");  // position 4
    uint32_t position = 12345;
    EXPECT_EQ(dos::seek(handle, c.origin, c.offset, position), c.error);
    if (c.error == dos::ok) {
        EXPECT_EQ(position, c.position);
    }
    EXPECT_EQ(readAll(handle), c.thenRead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosSeek,
    ::testing::Values(SeekCase{"from start", dos::seekStart, 2, dos::ok, 2, "23456789"},
                      SeekCase{"from current", dos::seekCurrent, 3, dos::ok, 7, "789"},
                      SeekCase{"back from current", dos::seekCurrent, -4, dos::ok, 0, "0123456789"},
                      SeekCase{"from end", dos::seekEnd, -3, dos::ok, 7, "789"},
                      SeekCase{"to the end", dos::seekEnd, 0, dos::ok, 10, ""},
                      SeekCase{"past the end", dos::seekEnd, 100, dos::ok, 110, ""},
                      SeekCase{"before the start", dos::seekStart, -1, dos::negativeSeek, 0, "456789"},
                      SeekCase{"before the start from current", dos::seekCurrent, -5, dos::negativeSeek, 0, "456789"},
                      SeekCase{"before the start from end (SAUCE on a short file)", dos::seekEnd, -128,
                               dos::negativeSeek, 0, "456789"},
                      SeekCase{"bad origin", 3, 0, dos::invalidFunction, 0, "456789"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(DosFiles, ReadsStopAtTheEndAndAfterItGiveNothing) {
    uint16_t handle = openShort();
    EXPECT_EQ(readAll(handle, 6), "012345");
    // Only 4 bytes remain, so the read returns them without an error.
    EXPECT_EQ(readAll(handle, 6), "6789");
    EXPECT_EQ(readAll(handle, 6), "");
    uint16_t got = 99;
    // A zero-byte read never touches the buffer, so a null one is accepted.
    EXPECT_EQ(dos::read(handle, nullptr, 0, got), dos::ok);
    EXPECT_EQ(got, 0);
    uint16_t empty = 0;
    ASSERT_EQ(dos::open("EMPTY", 0, empty), dos::ok);
    EXPECT_EQ(readAll(empty), "");
}

// Short reads come from bytes read ahead; every mix of sizes and seeks, across the ends
// of those bytes and of the file, gives the file's own bytes at the DOS position.
TEST_F(DosFiles, ReadsOfEverySizeAndSeekGiveTheFilesBytes) {
    std::string bytes(40000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
    folder.write("BIG.BIN", bytes);
    uint16_t handle = 0;
    ASSERT_EQ(dos::open("BIG.BIN", 0, handle), dos::ok);
    struct Step {
        int32_t seekTo;  // -1: read on from where the last read ended
        uint16_t count;
    };
    const Step steps[] = {{-1, 160}, {-1, 160},   {16300, 160},  {-1, 30000}, {-1, 5000}, {100, 1},
                          {-1, 17000}, {39990, 100}, {-1, 10},   {39000, 160}, {0, 65535}, {20000, 160}};
    uint32_t position = 0;
    for (const Step& step : steps) {
        if (step.seekTo >= 0) ASSERT_EQ(dos::seek(handle, dos::seekStart, step.seekTo, position), dos::ok);
        // The expected length is the request clipped to what is left of the file. At offset 39990,
        // 100 bytes gives 10, and at 40000 it gives 0.
        const size_t expected = std::min<size_t>(step.count, bytes.size() - std::min<size_t>(position, bytes.size()));
        EXPECT_EQ(readAll(handle, step.count), bytes.substr(position, expected)) << "at " << position;
        // The test tracks the DOS position itself so each step without a seek knows where it
        // starts.
        position += uint32_t(expected);
    }
}

TEST_F(DosFiles, ReadFarWritesOnlyTheBytesReadInsideItsSegment) {
    struct FarCase {
        const char* what;
        FarPtr buffer;
        uint16_t count;
    };
    const uint16_t segment = 0x3000;
    for (FarCase c : {FarCase{"middle", {segment, 0x100}, 64}, FarCase{"exact", {segment, 0x200}, 10},
                      FarCase{"wraps at the segment end", {segment, 0xFFFC}, 10}}) {
        // The whole 64 KB segment is filled, and so is the paragraph after it, linear 0x40000.
        fillFar({segment, 0}, 0xEE, 0x10000);
        // A read that carried on past offset 0xFFFF would land here instead of wrapping.
        fillFar({segment + 0x1000, 0}, 0xEE, 16);
        uint16_t handle = openShort(), got = 0;
        ASSERT_EQ(dos::readFar(handle, c.buffer, c.count, got), dos::ok) << c.what;
        // SHORT.TXT holds 10 bytes, so even the 64-byte request returns 10.
        EXPECT_EQ(got, 10);
        std::string written;
        // The bytes are read back through the same far-pointer arithmetic. In the wrapping case,
        // bytes 4 to 9 are expected at offsets 0 to 5 of the same segment.
        for (uint16_t i = 0; i < 10; ++i) written += char(peekb(c.buffer + i));
        EXPECT_EQ(written, "0123456789") << c.what;
        // Everything else in the segment, and the paragraph after it, is untouched.
        uint32_t touched = 0;
        for (uint32_t o = 0; o < 0x10000; ++o)
            if (peekb(segment, uint16_t(o)) != 0xEE) ++touched;
        for (uint16_t o = 0; o < 16; ++o) EXPECT_EQ(peekb(segment + 0x1000, o), 0xEE) << c.what;
        // Exactly the 10 bytes read may differ from the fill. A read that wrote its whole count
        // would change more.
        EXPECT_EQ(touched, 10u) << c.what;
        dos::close(handle);
    }
}

struct AccessCase {
    uint8_t mode;
    uint16_t error;
};

class DosAccess : public DosFiles, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(DosAccess, OnlyReadingOpens) {
    uint16_t handle = 0;
    EXPECT_EQ(dos::open("SHORT.TXT", GetParam().mode, handle), GetParam().error) << int(GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosAccess,
                         ::testing::Values(AccessCase{0x00, dos::ok}, AccessCase{0x40, dos::ok},  // deny none
                                           AccessCase{0x20, dos::ok},                               // deny write
                                           AccessCase{0x80, dos::ok},                               // not inherited
                                           AccessCase{0x01, dos::accessDenied}, AccessCase{0x02, dos::accessDenied},
                                           AccessCase{0x42, dos::accessDenied}, AccessCase{0x03, dos::invalidAccess},
                                           AccessCase{0x07, dos::invalidAccess}));

TEST_F(DosFiles, OpenErrorsNameWhatIsMissing) {
    uint16_t handle = 0;
    EXPECT_EQ(dos::open("NOSUCH.TXT", 0, handle), dos::fileNotFound);
    // The missing directory is reported as a path error, not a file error.
    EXPECT_EQ(dos::open("NOSUCH\\SHORT.TXT", 0, handle), dos::pathNotFound);
    EXPECT_EQ(dos::open("SUB", 0, handle), dos::accessDenied);
    EXPECT_EQ(dos::open(nullptr, 0, handle), dos::pathNotFound);
    // The missing file is reported before the write access is refused.
    EXPECT_EQ(dos::open("NOSUCH.TXT", 1, handle), dos::fileNotFound);
}

TEST_F(DosFiles, EveryServiceCostsOneDosCallOfVirtualTime) {
    Nanos start = now();
    uint16_t handle = openShort();
    readAll(handle);
    uint32_t position = 0;
    dos::seek(handle, dos::seekStart, 0, position);
    dos::close(handle);
    dos::currentDrive();
    uint16_t segment = 0, largest = 0;
    dos::allocate(1, segment, largest);
    dos::free(segment);
    dos::FindData dta{};
    dos::findFirst("*.*", 0, dta);
    // Eight services are called: open, one read, seek, close, currentDrive, allocate, free and
    // findFirst. Each advances virtual time by exactly dosCallNs.
    EXPECT_EQ(now() - start, 8 * dosCallNs);
}

TEST_F(DosFiles, EveryServiceIsAPollPoint) {
    uint16_t handle = openShort();
    requestStop();
    uint16_t got = 0;
    char buffer[4];
    // The pending stop is raised at the next service call.
    EXPECT_THROW(dos::read(handle, buffer, 4, got), ProgramStop);
    // The stop stays pending, so the following call throws as well.
    EXPECT_THROW(dos::open("SHORT.TXT", 0, handle), ProgramStop);
    bootWith(defaultConfig());
    EXPECT_EQ(openShort(), 5);  // the stopped open took no handle and the reset closed the first
}

TEST_F(DosFiles, TerminateEndsTheProgramWithItsCode) {
    try {
        dos::terminate(42);
        // terminate must leave only by throwing ProgramExit, so reaching this line fails the test.
        FAIL() << "terminate returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 42);
    }
}

TEST_F(DosFiles, EnvironmentHasTheConfiguredVariables) {
    EXPECT_STREQ(dos::environment("PATH"), "C:\\");
    // Lookup needs the whole name. A prefix, or the name with its '=', finds nothing, and a null
    // name gives nullptr.
    EXPECT_EQ(dos::environment("PAT"), nullptr);
    EXPECT_EQ(dos::environment("PATH="), nullptr);
    EXPECT_EQ(dos::environment(nullptr), nullptr);
    BootConfig config = defaultConfig();
    config.dos.environment = {"PATH=C:\\ART;D:\\", "EMPTY=", "NOEQUALS"};
    bootWith(config);
    EXPECT_STREQ(dos::environment("PATH"), "C:\\ART;D:\\");
    // A variable set to nothing gives an empty string, not nullptr.
    EXPECT_STREQ(dos::environment("EMPTY"), "");
    // An entry without '=' defines no variable. Names absent from the configured list are not
    // found.
    EXPECT_EQ(dos::environment("NOEQUALS"), nullptr);
    EXPECT_EQ(dos::environment("COMSPEC"), nullptr);
}

}  // namespace
