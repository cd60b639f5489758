#pragma once
// Roles that assistive tools read where Qt's own would mislead: the main window
// is a window (not a filler), its two inner panels are named groups, and the
// message window is an alert, so screen readers speak each message.
void InstallAccessibleRoles();
