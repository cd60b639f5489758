#include "app/Forms.h"

#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "platform/Paths.h"
#include "windows/AboutBox.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

MainWindow* MainForm = nullptr;
ReplaceDialog* Form2 = nullptr;
ResultViewer* Form3 = nullptr;
MessageWindow* MsgForm = nullptr;
CopyTargetWindow* CopyForm = nullptr;
AboutBox* TheAboutBox = nullptr;

// Each window's creation event may fail on a bad settings value; the error box
// shows it and the window is kept as far as it got, as with any other handler.
void CreateForms()
{
    MainForm = new MainWindow();
    RunGuarded([] { MainForm->restoreSettings(); });
    Form2 = new ReplaceDialog();
    Form3 = new ResultViewer();
    RunGuarded([] { Form3->restoreSettings(); });
    MsgForm = new MessageWindow();
    CopyForm = new CopyTargetWindow();
    RunGuarded([] { CopyForm->restoreSettings(); });
    TheAboutBox = new AboutBox();
    RunGuarded([] { TheAboutBox->prepareVersionAndLink(); });
}

void DestroyForms()
{
    delete TheAboutBox;
    TheAboutBox = nullptr;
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
