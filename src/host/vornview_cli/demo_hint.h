// What vornview's launcher says before the list opens: which files the list will show when
// the folder holds art it will not show, and where the demo pack is when there is no art.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/program/host_options.h"

namespace app {

// The installed demo pack's folder, found beside this executable (../share/vornview/demo
// from its bin folder), so that any install prefix and a staged or moved install find it;
// empty when there is none.
std::string findDemoPack();

// The list drive C: will show, found as the program finds it: its masks from VORNVIEW.CFG
// (in the folder or along the DOS PATH) or the defaults, the command line's mask in place
// of the fourth, matched against the DOS names of the folder's files.
struct ListPreview {
    std::vector<std::string> masks;     // the list's masks, empty ones left out
    int shown = 0;                      // files the list shows
    std::map<std::string, int> unshown;  // art files it does not show, by extension ("ANS": 12)
};
ListPreview previewList(const front::HostOptions& options);

// The one line for standard error (without its newline), or "" when nothing needs saying:
// the masks and how to see the rest when art is left out, else the demo pack's folder
// (when one is given) when the list shows nothing.
std::string startHint(const ListPreview& list, const std::string& demoPack);

// Prints startHint's line for the folder of drive C: (the current folder unless --drive
// gives it); the program starts either way.
void hintAtStart(const front::HostOptions& options);

}  // namespace app
