#pragma once
// The texts of the error boxes: a fixed beginning, the error's class name and a fixed ending naming the
// step, joined without blanks, then the support address.
#include <string>

namespace errortext {
inline constexpr const char* starting = "There has been an error while starting(";
inline constexpr const char* general = "There has been an error(";
inline constexpr const char* searching = "There has been an error while searching eBay(";
inline constexpr const char* showing = "There has been an error while showing results(";
} // namespace errortext

std::string errorMessage(const std::string& beginning, const std::string& className, const std::string& step,
                         const std::string& supportAddress);

// The demangled type name of the exception being handled; call it inside a catch block.
std::string currentExceptionClassName();
