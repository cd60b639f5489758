#pragma once
// The timed message window: a short status text in a small window that stays on
// top and hides itself after the hint-hide pause. Other code reaches it only
// through ShowTimedMessage.
#include <QStringList>
#include <QWidget>
#include <string>

#include "app/HintPause.h"


class QAccessibleEvent;
class QFrame;
class QLabel;
class QTimer;


class MessageWindow : public QWidget {
    Q_OBJECT
public:
    explicit MessageWindow(QWidget* parent = nullptr);

    // Shows text (lines split at carriage returns), sized to fit, and starts the
    // countdown unless one is already running.
    void showText(const std::string& text);
    // hideTimer's tick: stops the timer and hides the window.
    void hideMessage();

    QFrame* messagePanel = nullptr;
    QLabel* messageText = nullptr;
    QTimer* hideTimer = nullptr;

    // The smallest outer size of the window.
    static constexpr int kMinimumOuterWidth = 120;
    static constexpr int kMinimumOuterHeight = 100;
    // The panel's border on every side of the text.
    static constexpr int kBorder = 15;

protected:
    // Esc hides the window as its close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Sizes the window to the lines. The first showing centres it on the screen;
    // after that it is resized where it stands, also where the user moved it.
    void fitToLines(const QStringList& lines);

    bool placed_ = false;   // shown once: its place is its own from now on
};

// Shows text in the message window; returns once the window is painted. Without
// a window (a main window made alone has none) there is nowhere to show it.
void ShowTimedMessage(MessageWindow* window, const std::string& text);

// Where the message window sends its accessibility events: Qt's accessibility
// (which tells assistive tools), or a recorder in tests, where no tool listens.
using MessageAccessibilityUpdate = void (*)(QAccessibleEvent*);
MessageAccessibilityUpdate AccessibilityUpdate();
// nullptr restores Qt's.
void SetMessageAccessibilityUpdateForTesting(MessageAccessibilityUpdate update);
