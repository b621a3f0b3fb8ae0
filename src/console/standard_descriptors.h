// The three standard descriptors, made sure of before anything else opens a
// file: a program started with one of them closed would otherwise get a data
// file on it, and the console would write into that file.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed; false
// when one stays closed.
bool openStandardDescriptors();
