#pragma once

#include "engine/seriesname.h"

#include <exception>

// What the user is told when memory cannot be had, wherever it runs out: while a series
// loads, while a montage is made or compared, while a picture or project is saved. Shown
// with the critical icon and the title "No wuckas mate"; never as another error.

// Picture k of a series would take its montage past the memory there is (k > 1: the
// pictures before it are used).
MessageText seriesMemoryMessage(int k);
// A montage of `pictures` pictures could not be made.
MessageText montageMemoryMessage(int pictures);
// A picture, or a project with its picture, could not be saved.
MessageText saveMemoryMessage();

void showMemoryMessage(const MessageText& message);

// A failure that is memory running out: std::bad_alloc, or VbError 7.
bool isOutOfMemory(const std::exception& e);
