#pragma once
// Why a file operation failed, in Japanese (UTF-8), for every place that tells a user: the
// window's messages, the dictionary's and the terminal's. One wording for each errno value
// that users meet; any other names its number. A phrase without the closing 。, so that
// each place can set it as its text needs (a line of a message box, a cause in
// parentheses, the end of a terminal line).
#include <string>

std::string SystemReason(int osError);
