#pragma once

// Plugs FLTK's alert dialog and the two line windows ("ZQ Error Window", "ZQ PutStr Window")
// into the error facility, once; each connects to the display first and gives way to
// standard error when there is none.
void zq_PlugInReportWindows();
