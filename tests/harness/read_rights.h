// Running a program as root without root's right to read any file, so that a test can show
// what the program does with a file it may not read.
#pragma once

// Root reads a file whatever its mode through two capabilities. A program started without
// them, as root still, is refused a file of mode 0 like anyone else, and can still open the
// display, whose authority file is root's own. Giving them up for good takes CAP_SETPCAP:
// whether this process has it.
bool mayGiveUpReadOverrides();

// In the child between fork and exec: the two capabilities out of the bounding and
// inheritable sets, so that the program run keeps neither (root's exec otherwise grants it
// every capability of both). Exits with status 125 when that fails.
void giveUpReadOverrides();
