#include "mainwindow/ProgramWindows.h"

#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "windows/AboutBox.h"
#include "windows/CopyTargetWindow.h"
#include "windows/MessageWindow.h"
#include "windows/ReplaceDialog.h"
#include "windows/ResultViewer.h"

// Each window's creation may fail on a bad settings value; the error box shows
// it and the window is kept as far as it got, as with any other handler.
ProgramWindows::ProgramWindows()
{
    main = new MainWindow();
    main->setEndsProgramWhenClosed(true);
    RunGuarded([this] { main->restoreSettings(); });
    replaceDialog = new ReplaceDialog();
    RunGuarded([this] { replaceDialog->restoreSettings(); });
    viewer = new ResultViewer();
    viewer->setPrintHeading([mainWindow = main] { return mainWindow->folder(); });
    // Esc in the viewer during a run cancels the run, as it does in the main window.
    viewer->setEscapeTaker([mainWindow = main] {
        if (!mainWindow->runInProgress())
            return false;
        mainWindow->cancelRun();
        return true;
    });
    RunGuarded([this] { viewer->restoreSettings(); });
    messageWindow = new MessageWindow();
    viewer->setMessageWindow(messageWindow);
    copyWindow = new CopyTargetWindow();
    RunGuarded([this] { copyWindow->restoreSettings(); });
    aboutBox = new AboutBox();
    RunGuarded([this] { aboutBox->prepareVersionAndLink(); });
    main->drive({.replaceDialog = replaceDialog,
                 .viewer = viewer,
                 .messageWindow = messageWindow,
                 .copyWindow = copyWindow,
                 .aboutBox = aboutBox});
}

ProgramWindows::~ProgramWindows()
{
    main->drive({});
    delete aboutBox;
    delete copyWindow;
    delete messageWindow;
    delete viewer;
    delete replaceDialog;
    delete main;
}
