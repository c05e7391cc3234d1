// 95_EXIT: the closing screen, generated from assets/intro/end_scr.txt.
#include "memberlist/95_exit.h"

namespace intro {

#include "intro/95_exit_data.inc"

}  // namespace intro
