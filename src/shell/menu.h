// The four command menus. Each is a table of texts and commands run by one
// loop: a prompt, a one-character command, a help list, an undefined-command
// message and an end command guarded by a Yes/No question.
#pragma once

#include "magic/field.h"

// The main menu; returns when the user confirms the end of the program.
void runMainRoutine(MagicField& field);

// The sub-menus; each returns to the main menu on a confirmed end or on `.`.
void runSetRoutine(MagicField& field);
void runSimulationRoutine(MagicField& field);
void runFileRoutine(MagicField& field);

// Writes the start-up banner.
void writeBanner();
