// Runs strings of RIPscrip through runRipBlock on a booted PC with the calls recorded.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "rip_recorder.h"
#include "support/test_machine.h"
#include "vornview/rip/rip_interpreter.h"

namespace riptest {

class Interpreter : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        rip::pixelColour = 0;  // as when the program starts
    }
    // The clipboard outlives a block; it goes back before the machine does.
    void TearDown() override { rip::releaseRipClipboard(); }
    // One block in a host buffer just large enough for the text and its zero (none for a
    // full block), so that AddressSanitizer stops any read past it.
    int run(const std::string& text) {
        const size_t size = std::min(text.size() + 1, size_t(rip::ripBlockBytes));
        block.reset(new char[size]);
        std::memcpy(block.get(), text.data(), std::min(text.size(), size));
        if (text.size() < size) block[text.size()] = 0;
        return rip::runRipBlock(block.get());
    }
    // The calls as one string, ';' between them.
    std::string drawn() const {
        std::string all;
        for (const std::string& c : record.calls()) all += (all.empty() ? "" : ";") + c;
        return all;
    }

    RecordCalls record{false};
    std::unique_ptr<char[]> block;
};

}  // namespace riptest
