// The four command menus. Each is a table of texts and commands run by one
// loop: a prompt, a one-character command, a help list, an undefined-command
// message and an end command guarded by a Yes/No question.
#pragma once

#include "console/console.h"
#include "magic/field.h"

// Writes the start-up banner.
void writeBanner(Console& console);

// The main menu, and through it the others; returns when the user confirms
// the end of the program.
void runMainMenu(Console& console, MagicField& field);
