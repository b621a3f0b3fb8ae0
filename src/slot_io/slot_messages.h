// What the load and the save dialogues, and the report of saved lists, say
// about the slot file: UTF-8, each text with the line ends it has.
#pragma once

#include <string>
#include <string_view>

#include "storage/save.h"
#include "storage/slot_problem.h"

// What stopped a load or a save.
std::string_view problemText(SlotProblem problem);

// All that the save dialogue says once the store returns: the problem, or
// what became of the copy and that the list is written, then a word on a
// one-way folder.
std::string storeOutcomeText(const StoreOutcome& outcome);

// Said on Yes to a load.
extern const std::string_view kLoadedText;

// Said of a slot line that cannot be read. It alone has no line end: the
// menu's prompt follows it on the same line.
extern const std::string_view kBadFormatText;
