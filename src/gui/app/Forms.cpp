#include "app/Forms.h"

#include "app/VantorApplication.h"
#include "mainwindow/TMainForm.h"
#include "operations/TCopyForm.h"
#include "operations/TForm2.h"
#include "platform/Paths.h"
#include "windows/TAboutBox.h"
#include "windows/TForm3.h"
#include "windows/TMsgForm.h"

TMainForm* MainForm = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TMsgForm* MsgForm = nullptr;
TCopyForm* CopyForm = nullptr;
TAboutBox* AboutBox = nullptr;

// Each window's creation event may fail on a bad settings value; the error box
// shows it and the window is kept as far as it got, as with any other handler.
void CreateForms()
{
    MainForm = new TMainForm();
    RunGuarded([] { MainForm->FormCreate(); });
    Form2 = new TForm2();
    Form3 = new TForm3();
    RunGuarded([] { Form3->FormCreate(); });
    MsgForm = new TMsgForm();
    CopyForm = new TCopyForm();
    RunGuarded([] { CopyForm->FormCreate(); });
    AboutBox = new TAboutBox();
    RunGuarded([] { AboutBox->FormCreate(); });
}

void DestroyForms()
{
    delete AboutBox;
    AboutBox = nullptr;
    delete CopyForm;
    CopyForm = nullptr;
    delete MsgForm;
    MsgForm = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

std::string MainFolderPath()
{
    return MainForm ? MainForm->folder() : vantor::CurrentFolder();
}
