#pragma once

class QApplication;

// Start-up in its order: program state, application title and icon, the
// main window, then the hidden about window.
void StartProgram();

// Releases both windows.
void EndProgram();

// The whole program: start-up, the event loop, shutdown, which releases the
// windows and then app. Exit code 0.
int RunProgram(QApplication *app);
