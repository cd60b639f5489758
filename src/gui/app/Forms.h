#pragma once
// The six windows, each with one program-wide instance created at start-up in a
// fixed order and living until the program ends.
class MainWindow;
class ReplaceDialog;
class ResultViewer;
class MessageWindow;
class CopyTargetWindow;
class AboutBox;

extern MainWindow* MainForm;
extern ReplaceDialog* Form2;
extern ResultViewer* Form3;
extern MessageWindow* MsgForm;
extern CopyTargetWindow* CopyForm;
extern AboutBox* TheAboutBox;

// Creates the windows in order: main window (shown by the caller), Replace dialog,
// result viewer, message window, copy window, About box. Each creation reads its
// settings; an error there is shown in the error box and creation goes on.
void CreateForms();
// Deletes the windows (reverse order) and resets the pointers.
void DestroyForms();

#include <string>
// The folder that the main window's folder list shows (the printouts' heading);
// the process's current folder when there is no main window.
std::string MainFolderPath();
