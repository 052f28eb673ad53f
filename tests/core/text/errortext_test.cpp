#include "core/text/errortext.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace app_errors {
struct EConvertError {};
} // namespace app_errors

TEST(ErrorText, PiecesJoinedWithoutBlanks) {
  EXPECT_EQ(errorMessage(errortext::searching, "std::bad_alloc", "before trying search", "help@x.example"),
            "There has been an error while searching eBay(std::bad_alloc-before trying search), please email "
            "help@x.example");
}

TEST(ErrorText, ClassNameOfTheCaughtError) {
  auto nameOf = [](auto&& raise) {
    try {
      raise();
    } catch (...) {
      return currentExceptionClassName();
    }
    return std::string();
  };
  EXPECT_EQ(nameOf([] { std::vector<int>().at(3); }), "std::out_of_range");
  EXPECT_EQ(nameOf([] { throw app_errors::EConvertError(); }), "app_errors::EConvertError");
  EXPECT_EQ(nameOf([] { throw 7; }), "int");
}
