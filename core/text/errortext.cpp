#include "core/text/errortext.h"

#include <memory>
#include <typeinfo>
#if defined(__GNUC__) || defined(__clang__)
#include <cxxabi.h>
#endif

std::string errorMessage(const std::string& beginning, const std::string& className, const std::string& step,
                         const std::string& supportAddress) {
  return beginning + className + "-" + step + "), please email " + supportAddress;
}

std::string currentExceptionClassName() {
#if defined(__GNUC__) || defined(__clang__)
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (!type) return "unknown";
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type->name());
#else
  // Other compilers cannot name the exception in flight without catching it by type.
  return "exception";
#endif
}
