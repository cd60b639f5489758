#pragma once
// How long hints and timed messages stay up: the application's hint-hide pause.

class QCoreApplication;

// The hint-hide pause, in milliseconds.
inline constexpr int kHintHidePause = 2500;

// Makes every hint (tool tip) of the application hide after kHintHidePause instead
// of Qt's default of about ten seconds; a widget that sets its own duration keeps it.
void InstallHintPause(QCoreApplication& application);
