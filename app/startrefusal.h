#pragma once
// A start that must not go on says why where the user sees it, whatever started it: in a box, and on stderr for a
// start from a terminal or a script.
#include <string>

void refuseStart(const std::string& text);
