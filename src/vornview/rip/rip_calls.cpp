// The table of the real graphics and keyboard calls.
#include "vornview/rip/rip_calls.h"

#include "vornview/kit/shell_state.h"

namespace rip {

// The entries are matched to RipCalls by position, so this list must keep the order of the
// struct's fields. A field added or moved in one place but not the other would send a drawing
// command to the wrong function.
const RipCalls bgiRipCalls = {
    bgi::initgraph,    bgi::closegraph,   bgi::graphresult, bgi::setviewport,    bgi::clearviewport,
    bgi::moveto,       bgi::lineto,       bgi::line,        bgi::rectangle,      bgi::bar,
    bgi::circle,       bgi::ellipse,      bgi::fillellipse, bgi::arc,            bgi::pieslice,
    bgi::sector,       bgi::drawpoly,     bgi::fillpoly,    bgi::floodfill,      bgi::putpixel,
    bgi::setcolor,     bgi::setpalette,   bgi::setallpalette, bgi::setwritemode, bgi::setlinestyle,
    bgi::setfillstyle, bgi::setfillpattern, bgi::settextstyle, bgi::outtext,     bgi::outtextxy,
    bgi::imagesize,    bgi::getimage,     bgi::putimage,    shell::readKey,
};

// The viewer calls through this copy. Changing one of its entries redirects that call, and
// assigning bgiRipCalls back restores the real functions.
RipCalls ripCalls = bgiRipCalls;

}  // namespace rip
