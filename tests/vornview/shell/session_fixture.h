// Whole runs of the browser under a headless script on a temporary drive C:, with the
// script's `text` dumps read back by name.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "support/test_machine.h"
#include "vornview/shell/vornview.h"

namespace shelltest {

class ShellSession : public ::testing::Test {
protected:
    // Starts after half a second, so the first keys are not dropped by the first list draw.
    front::HeadlessResult run(const std::string& script, std::vector<std::string> args = {},
                              const std::string& drive = "") {
        front::HeadlessOptions options;
        options.programName = "VORNVIEW";
        options.boot.dos.drives = {{'C', drive.empty() ? folder.path() : drive}};
        options.programArgs = std::move(args);
        options.script = "wait 500ms\n" + script;
        options.outputDir = output.path();
        return front::runHeadless(shell::vornviewMain, options);
    }
    std::string dump(const std::string& name) const {
        std::ifstream in(output.path() + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempFolder folder;
    testsupport::TempFolder output;
};

}  // namespace shelltest
