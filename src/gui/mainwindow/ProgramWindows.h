#pragma once
// The program's six windows, created at start-up in a fixed order and living
// until the program ends. The main window is handed the windows it drives and
// the result viewer its print heading; no window reaches another any other way.
class AboutBox;
class CopyTargetWindow;
class MainWindow;
class MessageWindow;
class ReplaceDialog;
class ResultViewer;

class ProgramWindows {
public:
    // Creates the windows in order: main window (shown by the caller), Replace
    // dialog, result viewer, message window, copy window, About box. Each creation
    // reads its settings; an error there is shown in the error box and creation
    // goes on.
    ProgramWindows();
    // Deletes the windows in the reverse order.
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Owned here.
    MainWindow* main = nullptr;
    ReplaceDialog* replaceDialog = nullptr;
    ResultViewer* viewer = nullptr;
    MessageWindow* messageWindow = nullptr;
    CopyTargetWindow* copyWindow = nullptr;
    AboutBox* aboutBox = nullptr;
};
