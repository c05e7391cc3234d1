// Where the demo pack is, for a user who starts vornview where there is no art.
#pragma once
#include <string>
#include <vector>

#include "host/program/host_options.h"

namespace app {

// The demo pack's folder when it exists: the installed one (compiled in), else the one
// beside this executable's ../share, as after a staged or moved install; empty when neither.
std::string findDemoPack();

// True when the host folder holds a file that one of the masks selects (DOS wildcards,
// any case).
bool folderHasArt(const std::string& folder, const std::vector<std::string>& masks);

// Prints one line on standard error naming the demo pack when drive C: (the current
// folder unless --drive gives it) has no file that the list's default masks or the
// command line's mask select; the program still starts. Nothing for an archive as C:.
void pointAtDemoPack(const front::HostOptions& options);

}  // namespace app
