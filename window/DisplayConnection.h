#pragma once

#include <string>

// Connects the window toolkit to the X display named by DISPLAY unless it is connected
// already. False, with `problem` saying which display failed, when none can be opened:
// the toolkit would end the program there instead. A display that failed is not tried
// again in this process.
bool zq_ConnectDisplay(std::string& problem);
// The same without the explanation.
bool zq_ConnectDisplay();
