#pragma once
#include <string>

namespace platform
{

// Shows a modal message box with the UTF-8 text and caption (an error icon
// when asked) and returns when the user closes it. The same text always goes
// to standard error too; with no display it goes there only. The mouse cursor
// is shown first. Returns 1 (the OK result) when the box was shown, 0 when it
// could not be, with the reason in `failure` when given.
int ShowMessageBox(const std::string& text, const std::string& caption, bool errorIcon,
                   std::string* failure = nullptr);

// Whether a message box can be shown on screen (a display and a video driver
// that is not the dummy or offscreen one).
bool CanShowMessageBoxes();

} // namespace platform
