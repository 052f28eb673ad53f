#pragma once
// Every message box of the program goes through here: a real modal box, or, in tests, whatever the test
// puts in its place. Safe to call from any thread: the box is shown on the window's thread.
#include <functional>
#include <memory>
#include <string>

class QMessageBox;

void reportError(const std::string& text);
// The box reportError shows: a warning with an OK button, its text plain.
std::unique_ptr<QMessageBox> errorBox(const std::string& text);

using ErrorReporter = std::function<void(const std::string& text)>;
// Replaces the box; an empty reporter brings the box back.
void setErrorReporter(ErrorReporter reporter);

// Every address the program opens goes to the default browser through here; tests capture it. False when the
// desktop could not hand it to a browser.
bool openAddress(const std::string& address);
using AddressOpener = std::function<bool(const std::string& address)>;
void setAddressOpener(AddressOpener opener);
