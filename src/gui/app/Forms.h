#pragma once
// The six windows, each with one program-wide instance created at start-up in a
// fixed order and living until the program ends.
class TMainForm;
class TForm2;
class TForm3;
class TMsgForm;
class TCopyForm;
class TAboutBox;

extern TMainForm* MainForm;
extern TForm2* Form2;
extern TForm3* Form3;
extern TMsgForm* MsgForm;
extern TCopyForm* CopyForm;
extern TAboutBox* AboutBox;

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
