// Headless scripts from the input. Option byte (modulo 3): 0 the whole script parser,
// 1 a duration, 2 a key combination, each on the rest of the input as text.
#include <string_view>

#include "fuzz_support.h"
#include "host/program/script.h"

namespace {

void checkScript(const front::Script& script) {
    if (!script.error.empty()) {
        FUZZ_CHECK(script.error.compare(0, 5, "line ") == 0);
        FUZZ_CHECK(script.actions.empty());
        return;
    }
    pc::Nanos previous = 0;
    for (const front::ScriptAction& a : script.actions) {
        FUZZ_CHECK(a.atNs >= previous);
        FUZZ_CHECK(a.line >= 1);
        // A release falls one hold after its press, inside the stride that ends the script.
        FUZZ_CHECK(a.atNs <= script.endNs);
        if (a.kind == front::ActionKind::text || a.kind == front::ActionKind::snap) FUZZ_CHECK(!a.file.empty());
        previous = a.atNs;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input = fuzz::split(data, size);
    std::string_view text(reinterpret_cast<const char*>(input.data), input.size);
    switch (input.options % 3) {
    case 0: checkScript(front::parseScript(text)); break;
    case 1: {
        auto duration = front::parseDuration(text);
        if (duration) FUZZ_CHECK(*duration <= front::longestWaitNs);
        break;
    }
    default: {
        auto keys = front::parseKeyCombination(text);
        if (keys) FUZZ_CHECK(!keys->empty());
        break;
    }
    }
    return 0;
}
