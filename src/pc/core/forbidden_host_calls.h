// Forced into every library of the DOS programs (the shell, the viewers, the intro, BGI):
// a host call there does not compile, and the error names what the programs use instead.
// The standard headers come first, so that their own declarations stay as they are.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#define fopen(...) fopen_is_the_hosts__open_files_with_pc_dos_open_or_shell_openReadOnly
#define freopen(...) freopen_is_the_hosts__open_files_with_pc_dos_open
#define printf(...) printf_is_the_hosts__write_the_screen_with_pc_cprintf
#define fprintf(...) fprintf_is_the_hosts__write_the_screen_with_pc_cprintf
#define puts(...) puts_is_the_hosts__write_the_screen_with_pc_cputs
#define cout cout_is_the_hosts__write_the_screen_with_pc_cprintf
#define cerr cerr_is_the_hosts__DOS_programs_report_nothing
#define time(...) time_is_the_hosts__read_the_BIOS_tick_count_or_DOS_get_time
#define exit(...) exit_is_the_hosts__end_with_pc_dos_terminate
#define getenv(...) getenv_is_the_hosts__settings_come_from_VORNVIEW_CFG
#define sleep(...) sleep_is_the_hosts__wait_on_the_tick_count_or_retrace_with_pc_idle
#define usleep(...) usleep_is_the_hosts__wait_on_the_tick_count_or_retrace_with_pc_idle
#define system(...) system_is_the_hosts__DOS_programs_run_nothing
