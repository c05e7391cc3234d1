// A view that the front end stops (the window closed, a script ended) unwinds from any
// poll point; what the view took from DOS and the hardware must still be given back.
#pragma once
#include "pc/core/machine.h"

namespace bin {

// Runs body; if a stop unwinds it, runs cleanup with the stop held back (so its DOS and
// BIOS calls complete) and passes the stop on. On a normal return cleanup is the caller's.
template <class Body, class Cleanup>
void finishEvenIfStopped(Body&& body, Cleanup&& cleanup) {
    try {
        body();
    } catch (const pc::ProgramStop&) {
        pc::clearStopRequest();
        try {
            cleanup();
        } catch (const pc::ProgramStop&) {
        }
        pc::requestStop();
        throw;
    }
}

}  // namespace bin
