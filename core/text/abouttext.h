#pragma once
#include <string>

// The about panel's text: a column of short centred lines.
std::string aboutText();
